#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A whole session under Valgrind's memcheck: no errors, no definite leaks.
#   valgrind_session.sh SESSION_RUN SUPPRESSIONS
set -euo pipefail
source "$(dirname "$0")/lib/needs.sh"
needs valgrind valgrind
exec valgrind --error-exitcode=1 --leak-check=full --show-leak-kinds=definite \
    --errors-for-leak-kinds=definite --track-origins=yes --num-callers=30 \
    --suppressions="$2" "$1"
