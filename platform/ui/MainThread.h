#pragma once

#include "platform/foundation/RunLoop.h"

#include <cassert>

// Views, controllers and the application belong to the main thread; debug builds check it at the
// entry points that change the tree.
#ifdef NDEBUG
#define UI_ASSERT_MAIN_THREAD() ((void)0)
#else
#define UI_ASSERT_MAIN_THREAD() assert(foundation::RunLoop::main().isMainThread())
#endif
