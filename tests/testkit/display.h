#pragma once
// Screenshot tests need a display. Without one, a test hands itself to a copy of the test
// binary run under xvfb-run and reports that run's result:
//
//   TEST(RenderWindow, Something) {
//       NT_NEEDS_DISPLAY();
//       ...
//   }
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace nt::testkit {

// Runs this test binary again under xvfb-run with a test filter; returns its exit status,
// or -1 when xvfb-run is missing.
int run_under_xvfb(const std::string& filter);

// Set in the copy run under xvfb-run.
constexpr const char* kXvfbChildVariable = "NT_XVFB_CHILD";

} // namespace nt::testkit

#define NT_NEEDS_DISPLAY()                                                                                      \
    do {                                                                                                        \
        if (!std::getenv("DISPLAY")) {                                                                          \
            if (std::getenv(::nt::testkit::kXvfbChildVariable)) GTEST_SKIP() << "no display even under xvfb-run"; \
            const auto* info_ = ::testing::UnitTest::GetInstance()->current_test_info();                        \
            const int status_ =                                                                                 \
                ::nt::testkit::run_under_xvfb(std::string(info_->test_suite_name()) + "." + info_->name());     \
            if (status_ < 0) GTEST_SKIP() << "no DISPLAY and no xvfb-run";                                      \
            ASSERT_EQ(status_, 0) << "the test failed under xvfb-run";                                          \
            return;                                                                                             \
        }                                                                                                       \
    } while (0)
