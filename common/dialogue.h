// The dialogue of every program: input k is argument k of the command line
// when there are at least k arguments; otherwise the program writes an empty
// line and a prompt and reads the answer from standard input. A program
// declares its inputs as rows {argument, prompt, answer style} and asks each
// row for its target.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "common/answer.h"
#include "common/freeformat.h"

namespace suite {

class Console;

enum class AnswerStyle {
  kWholeLine,   // the whole line as typed
  kFirstValue,  // the first value of the line (quotes allowed, see read_first_value)
  kValues,      // numbers read from standard input by one free-format read
};

struct Question {
  int32_t arg;  // argument number (the first of several for a list of numbers)
  std::string_view prompt;
  AnswerStyle style;
};

// A text answer into `target`, which is cleared first. Returns GETARG's
// status for an argument, 0 for an answer typed at the console.
int32_t ask(Console& con, const Question& q, Answer& target);

// Numbers, one list entry per argument: from arguments q.arg, q.arg+1, ...
// when all of them are given, each read from its text; otherwise the prompt
// and, for kValues, one free-format read of the whole list from standard
// input, for the text styles one answer read as text and the list read from
// that text. Every read is strict (a value that is not a number of its kind
// is a RunFailure). Returns true when the numbers came from the arguments.
bool ask_numbers(Console& con, const Question& q, std::initializer_list<ReadItem> numbers);

// One number read from an answer buffer with a strict free-format read (a
// value that is not a number, or an all-blank buffer, is a RunFailure).
void read_number(const Answer& text, ReadItem number);

}  // namespace suite
