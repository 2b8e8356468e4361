// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The platform layer on Windows. Every call that takes a name is the wide
// one, so that no name depends on the ANSI code page; the manifest's UTF-8
// code page would do the same only from Windows 10 1903 on.

#include "core/platform.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace platform {

namespace {

std::wstring wide(const QByteArray &path)
{
    return QString::fromUtf8(path).toStdWString();
}

int errno_of(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return EACCES;
    case ERROR_BAD_EXE_FORMAT:
        return ENOEXEC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    default:
        return EIO;
    }
}

Kind kind_of(unsigned short mode)
{
    if ((mode & _S_IFMT) == _S_IFDIR)
        return Kind::Folder;
    if ((mode & _S_IFMT) == _S_IFREG)
        return Kind::Regular;
    return Kind::Other;
}

bool is_separator(char c)
{
    return c == '\\' || c == '/';
}

} // namespace

QByteArray home_directory()
{
    return windows_home([](const char *name) { return qEnvironmentVariable(name).toUtf8(); });
}

QString home_unknown_reason()
{
    return QStringLiteral("USERPROFILE is not set, nor are HOMEDRIVE and HOMEPATH");
}

bool make_folders(const QByteArray &path, std::error_code *why)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(wide(path)), error);
    if (why)
        *why = error;
    return !error;
}

QByteArray parent_folder(const QByteArray &path)
{
    qsizetype slash = path.size() - 1;
    while (slash >= 0 && !is_separator(path[slash]))
        --slash;
    if (slash < 0)
        return ".";
    // The root of a drive, or of the current one, is kept whole.
    if (slash == 0 || (slash == 2 && path[1] == ':'))
        return path.first(slash + 1);
    return path.first(slash);
}

QByteArray file_name(const QByteArray &path)
{
    qsizetype start = path.size();
    while (start > 0 && !is_separator(path[start - 1]) && !(start == 2 && path[1] == ':'))
        --start;
    return path.sliced(start);
}

QByteArrayList folder_entries(const QByteArray &folder)
{
    QByteArrayList names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(std::filesystem::path(wide(folder)), error), end;
         !error && entry != end; entry.increment(error))
        names.append(QString::fromStdWString(entry->path().filename().wstring()).toUtf8());
    return names;
}

bool is_absolute(const QByteArray &path)
{
    return QDir::isAbsolutePath(to_qstring(path));
}

QString to_qstring(const QByteArray &path)
{
    return QString::fromUtf8(path);
}

QByteArray from_qstring(const QString &path)
{
    return QDir::toNativeSeparators(path).toUtf8();
}

PathInfo stat_path(const QByteArray &path)
{
    struct _stat64 info;
    if (::_wstat64(wide(path).c_str(), &info) != 0)
        return {Kind::Missing, errno};
    return {kind_of(info.st_mode)};
}

bool anything_at(const QByteArray &path, int *error)
{
    // The attributes of the name itself: a link is not followed.
    if (::GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    if (error)
        *error = errno_of(::GetLastError());
    return false;
}

bool is_writable(const QByteArray &path)
{
    return ::_waccess(wide(path).c_str(), 2) == 0;
}

namespace {

// FILETIME counts 100 ns from 1601.
qint64 nanoseconds(qint64 ticks)
{
    return (ticks - 116'444'736'000'000'000) * 100;
}

qint64 nanoseconds(const FILETIME &time)
{
    return nanoseconds(qint64(time.dwHighDateTime) << 32 | time.dwLowDateTime);
}

} // namespace

Stamp stamp_of(const QByteArray &path)
{
    Stamp stamp;
    // Opened for its attributes only and shared for everything, so that an
    // editor saving meanwhile is not kept from replacing or removing it.
    const HANDLE file = ::CreateFileW(wide(path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        stamp.error = errno_of(::GetLastError());
        return stamp;
    }
    BY_HANDLE_FILE_INFORMATION info;
    FILE_BASIC_INFO basic;
    if (!::GetFileInformationByHandle(file, &info)) {
        stamp.error = errno_of(::GetLastError());
    } else {
        stamp.device = info.dwVolumeSerialNumber;
        stamp.file = quint64(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
        stamp.size = qint64(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
        stamp.modified = nanoseconds(info.ftLastWriteTime);
        stamp.changed = nanoseconds(info.ftCreationTime);
        stamp.type = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? _S_IFDIR : _S_IFREG;
        stamp.permissions = info.dwFileAttributes & ~FILE_ATTRIBUTE_ARCHIVE;
        if (::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic))
            stamp.changed = nanoseconds(basic.ChangeTime.QuadPart);
    }
    ::CloseHandle(file);
    return stamp;
}

QByteArray link_target(const QByteArray &path)
{
    std::error_code error;
    const std::filesystem::path name(wide(path));
    if (!std::filesystem::is_symlink(name, error))
        return {};
    const std::filesystem::path target = std::filesystem::read_symlink(name, error);
    if (error)
        return {};
    return QString::fromStdWString(target.wstring()).toUtf8();
}

qint64 clock_now()
{
    FILETIME now;
    ::GetSystemTimePreciseAsFileTime(&now);
    return nanoseconds(now);
}

InputFile::~InputFile()
{
    if (fd >= 0)
        ::_close(fd);
}

QByteArray current_folder()
{
    return QDir::currentPath().toUtf8().replace('/', '\\');
}

QByteArray local_file(const QUrl &url)
{
    return QDir::toNativeSeparators(url.toLocalFile()).toUtf8();
}

int create_new_file(const QByteArray &path, QByteArrayView bytes)
{
    const std::wstring name = wide(path);
    const int fd = ::_wopen(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                            _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return errno;
    qsizetype written = 0;
    while (written < bytes.size()) {
        const int n = ::_write(fd, bytes.data() + written,
                               unsigned(std::min<qsizetype>(bytes.size() - written, INT_MAX)));
        if (n < 0)
            break;
        written += n;
    }
    int error = written < bytes.size() ? errno : 0;
    if (::_close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        ::_wunlink(name.c_str());
    return error;
}

int InputFile::open(const QByteArray &path)
{
    // Shared for everything, deletion too, which the C runtime's _wopen does
    // not share: a program that saves by removing the file first must not be
    // refused while the file is being read.
    const HANDLE file = ::CreateFileW(wide(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return errno_of(::GetLastError());
    fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        const int error = errno;
        ::CloseHandle(file);
        return error;
    }
    return 0;
}

Kind InputFile::kind(int *error)
{
    struct _stat64 info;
    if (::_fstat64(fd, &info) != 0) {
        *error = errno;
        return Kind::Missing;
    }
    return kind_of(info.st_mode);
}

qint64 InputFile::read(char *data, qint64 size, int *error)
{
    const int got = ::_read(fd, data, unsigned(qMin<qint64>(size, INT_MAX)));
    if (got < 0)
        *error = errno;
    return got;
}

int InputFile::close()
{
    const int was = fd;
    fd = -1;
    return ::_close(was) != 0 ? errno : 0;
}

QByteArrayList arguments(int, char *[])
{
    // The C runtime's argv is in the ANSI code page; the wide command line is
    // what was typed.
    QByteArrayList list;
    int count = 0;
    wchar_t **argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!argv)
        return list;
    for (int i = 1; i < count; ++i)
        list << QString::fromWCharArray(argv[i]).toUtf8();
    ::LocalFree(argv);
    return list;
}

QByteArray program_folder()
{
    std::vector<wchar_t> name(32768);
    const DWORD size = ::GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
    if (size == 0 || size >= name.size())
        return {};
    QByteArray folder = QString::fromWCharArray(name.data(), qsizetype(size)).toUtf8();
    folder.truncate(folder.lastIndexOf('\\') + 1);
    return folder;
}

int run_instead(const QByteArray &program, const QByteArrayList &arguments, int *error)
{
    // Windows has no exec: the program runs as a child, with this one's
    // standard streams, and its status is passed on.
    QStringList all{QString::fromUtf8(program)};
    for (const QByteArray &argument : arguments)
        all << QString::fromUtf8(argument);
    std::wstring line = windows_command_line(all).toStdWString();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
    if (!::CreateProcessW(wide(program).c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                          nullptr, &startup, &child)) {
        *error = errno_of(::GetLastError());
        return -1;
    }
    ::CloseHandle(child.hThread);
    ::WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 1;
    ::GetExitCodeProcess(child.hProcess, &status);
    ::CloseHandle(child.hProcess);
    return int(status);
}

bool write_bytes(std::FILE *stream, QByteArrayView bytes)
{
    const HANDLE handle = HANDLE(::_get_osfhandle(::_fileno(stream)));
    DWORD mode;
    if (handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode))
        return std::fwrite(bytes.data(), 1, size_t(bytes.size()), stream) == size_t(bytes.size());
    // A console shows characters, not the bytes of a code page.
    std::fflush(stream);
    const std::wstring text = QString::fromUtf8(bytes).toStdWString();
    DWORD written = 0;
    if (!::WriteConsoleW(handle, text.data(), DWORD(text.size()), &written, nullptr)) {
        errno = EIO;
        return false;
    }
    return true;
}

void binary_standard_streams()
{
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

} // namespace platform
