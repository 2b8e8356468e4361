// SPDX-FileCopyrightText: 2026 The Velnor developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Test seams of the loader. Null in the program.

namespace velnor_hooks {
// Runs between the existence test and the open, where another process could
// replace or remove the file.
extern void (*after_existence_test)();
} // namespace velnor_hooks
