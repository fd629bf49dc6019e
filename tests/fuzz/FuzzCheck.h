// SPDX-License-Identifier: GPL-3.0-or-later
// A property check that stays on in every build type: a violated property
// is reported like a crash, so libFuzzer saves the input that shows it.
#pragma once

#include <cstdio>
#include <cstdlib>

#define PTL_FUZZ_CHECK(condition)                                                                  \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: property violated: %s\n", __FILE__, __LINE__,             \
                         #condition);                                                              \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
