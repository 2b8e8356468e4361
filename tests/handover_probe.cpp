// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

// For the hand-over test:
//     handover_probe PROGRAM ARGUMENT...   hands over to PROGRAM as velnor-check
//                                          hands over to its window
//     handover_probe --echo ARGUMENT...    writes each argument it was given,
//                                          ended by a NUL, and exits with 3

#include "core/platform.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    platform::binary_standard_streams();
    QByteArrayList arguments = platform::arguments(argc, argv);
    if (arguments.isEmpty())
        return 2;
    if (arguments.front() == "--echo") {
        for (const QByteArray &argument : arguments.sliced(1))
            std::fwrite(argument.constData(), 1, size_t(argument.size() + 1), stdout);
        return 3;
    }
    const QByteArray program = arguments.takeFirst();
    int error = 0;
    const int status = platform::run_instead(program, arguments, &error);
    if (error != 0) {
        std::fprintf(stderr, "cannot start %s: error %d\n", program.constData(), error);
        return 4;
    }
    return status;
}
