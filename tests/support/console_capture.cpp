/*
 * in is declared before con, so it holds the input text before the console is built over it.
 */
#include "tests/support/console_capture.h"

#include <utility>

namespace suite_test {

CapturedConsole::CapturedConsole(std::vector<std::string> args, std::string input,
                                 suite::StopStyle style)
    : in(std::move(input)), con(in, out, err, std::move(args), style) {}

}  // namespace suite_test
