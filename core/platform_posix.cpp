// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The platform layer on Linux and other POSIX systems.

#include "core/platform.h"

#include <QFile>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

Kind kind_of(const struct stat &info)
{
    if (S_ISDIR(info.st_mode))
        return Kind::Folder;
    if (S_ISREG(info.st_mode))
        return Kind::Regular;
    return Kind::Other;
}

} // namespace

QByteArray home_directory()
{
    // An empty HOME counts as unset: taken literally it would put the data
    // folder under whatever the working directory happens to be.
    const QByteArray home = qgetenv("HOME");
    if (!home.isEmpty())
        return home;

    long size_hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_hint > 0 ? size_t(size_hint) : 16384);
    passwd entry{};
    passwd *result = nullptr;
    int error;
    while ((error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result)) == ERANGE
           && buffer.size() < (size_t(1) << 20))
        buffer.resize(buffer.size() * 2);
    if (error != 0 || !result || !result->pw_dir || !*result->pw_dir)
        return {};
    return QByteArray(result->pw_dir);
}

QString home_unknown_reason()
{
    return QStringLiteral("HOME is not set, and the user database gives none");
}

bool make_folders(const QByteArray &path, std::error_code *why)
{
    std::error_code error;
    std::filesystem::create_directories(std::string(path.constData(), size_t(path.size())), error);
    if (why)
        *why = error;
    return !error;
}

QByteArray parent_folder(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.first(slash);
}

bool is_absolute(const QByteArray &path)
{
    return path.startsWith('/');
}

QByteArray file_name(const QByteArray &path)
{
    return path.sliced(path.lastIndexOf('/') + 1);
}

QByteArrayList folder_entries(const QByteArray &folder)
{
    QByteArrayList names;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

QByteArray current_folder()
{
    std::error_code error;
    const std::string here = std::filesystem::current_path(error).string();
    return error ? QByteArray() : QByteArray::fromStdString(here);
}

QByteArray local_file(const QUrl &url)
{
    QByteArray file = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!url.host().isEmpty())
        file.prepend("//" + url.host(QUrl::FullyEncoded).toLatin1());
    return file;
}

int create_new_file(const QByteArray &path, QByteArrayView bytes)
{
    const int fd =
        ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return errno;
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        written += n;
    }
    int error = written < bytes.size() ? errno : 0;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        ::unlink(path.constData());
    return error;
}

QString to_qstring(const QByteArray &path)
{
    return QFile::decodeName(path);
}

QByteArray from_qstring(const QString &path)
{
    return QFile::encodeName(path);
}

PathInfo stat_path(const QByteArray &path)
{
    struct stat info;
    if (::stat(path.constData(), &info) != 0)
        return {Kind::Missing, errno};
    return {kind_of(info)};
}

bool anything_at(const QByteArray &path, int *error)
{
    struct stat info;
    if (::lstat(path.constData(), &info) == 0)
        return true;
    if (error)
        *error = errno;
    return false;
}

bool is_writable(const QByteArray &path)
{
    return ::access(path.constData(), W_OK) == 0;
}

namespace {

qint64 nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

Stamp stamp_of(const QByteArray &path)
{
    Stamp stamp;
    struct stat info;
    if (::stat(path.constData(), &info) != 0) {
        stamp.error = errno;
        return stamp;
    }
    stamp.device = info.st_dev;
    stamp.file = info.st_ino;
    stamp.size = info.st_size;
    stamp.modified = nanoseconds(info.st_mtim);
    stamp.changed = nanoseconds(info.st_ctim);
    stamp.type = info.st_mode & S_IFMT;
    stamp.permissions = info.st_mode & ~S_IFMT;
    stamp.owner = info.st_uid;
    stamp.group = info.st_gid;
    return stamp;
}

QByteArray link_target(const QByteArray &path)
{
    QByteArray target(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t size = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (size < 0)
            return {};
        if (size < target.size())
            return target.first(size);
        target.resize(target.size() * 2);
    }
}

qint64 clock_now()
{
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

InputFile::~InputFile()
{
    if (fd >= 0)
        ::close(fd);
}

int InputFile::open(const QByteArray &path)
{
    // O_NONBLOCK keeps a FIFO swapped in after a test from blocking the open.
    do
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    return fd < 0 ? errno : 0;
}

Kind InputFile::kind(int *error)
{
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        *error = errno;
        return Kind::Missing;
    }
    return kind_of(info);
}

qint64 InputFile::read(char *data, qint64 size, int *error)
{
    for (;;) {
        const ssize_t got = ::read(fd, data, size_t(size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            *error = errno;
        return got;
    }
}

int InputFile::close()
{
    const int was = fd;
    fd = -1;
    return ::close(was) != 0 ? errno : 0;
}

QByteArrayList arguments(int argc, char *argv[])
{
    QByteArrayList list;
    for (int i = 1; i < argc; ++i)
        list << QByteArray(argv[i]);
    return list;
}

QByteArray program_folder()
{
    QByteArray self(4096, '\0');
    const ssize_t size = ::readlink("/proc/self/exe", self.data(), size_t(self.size()));
    QByteArray folder = size > 0 ? self.first(size) : QByteArray();
    folder.truncate(folder.lastIndexOf('/') + 1);
    return folder;
}

int run_instead(const QByteArray &program, const QByteArrayList &arguments, int *error)
{
    std::vector<const char *> argv{program.constData()};
    for (const QByteArray &argument : arguments)
        argv.push_back(argument.constData());
    argv.push_back(nullptr);
    ::execv(program.constData(), const_cast<char *const *>(argv.data()));
    *error = errno;
    return -1;
}

bool write_bytes(std::FILE *stream, QByteArrayView bytes)
{
    return std::fwrite(bytes.data(), 1, size_t(bytes.size()), stream) == size_t(bytes.size());
}

void binary_standard_streams() {}

} // namespace platform
