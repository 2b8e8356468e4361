# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix:
# the POSIX thread model, which std::thread and Qt's threads need). Used for
# Qt itself and for Velnor. The Qt to build against is given in
# CMAKE_PREFIX_PATH; it is searched as a root of its own, so that nothing of
# the host's Qt is taken for Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(velnor_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${velnor_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${velnor_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${velnor_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${velnor_mingw} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

