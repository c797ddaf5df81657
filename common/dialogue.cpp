/*
 * Answers each Question from the command line when enough arguments exist, otherwise by an empty
 * line, the prompt and a console read. Number lists are parsed through FREERD, either from each
 * argument's text, from standard input or from one typed answer.
 */
#include "common/dialogue.h"

#include "common/console.h"

namespace suite {

namespace {

// The empty line, the prompt and an answer read as text.
void prompt_for_text(Console& con, const Question& q, Answer& target) {
  con.FREEWR({});
  con.PROMPT(q.prompt);
  if (q.style == AnswerStyle::kWholeLine)
    con.ASKLIN(target);
  else
    con.ASKTOK(target);
}

}  // namespace

int32_t ask(Console& con, const Question& q, Answer& target) {
  target.clear();
  // An argument at the question's position is used even when it is blank; a typed answer returns
  // 0, not its length.
  if (con.IARGC() >= q.arg) return con.GETARG(q.arg, target);
  prompt_for_text(con, q, target);
  return 0;
}

bool ask_numbers(Console& con, const Question& q, std::initializer_list<ReadItem> numbers) {
  // Every argument of the list must be present: with q.arg 4 and three numbers, six arguments are
  // needed, or else the whole list is asked for.
  const auto last_arg = q.arg + static_cast<int32_t>(numbers.size()) - 1;
  Answer text;
  if (con.IARGC() >= last_arg) {
    int32_t k = q.arg;
    for (const ReadItem& number : numbers) {
      con.GETARG(k++, text);
      read_number(text, number);
    }
    return true;
  }
  if (q.style == AnswerStyle::kValues) {
    con.FREEWR({});
    con.PROMPT(q.prompt);
    con.FREERD(numbers);
    return false;
  }
  prompt_for_text(con, q, text);
  AnswerSource src(text);
  FREERD(src, numbers);
  return false;
}

void read_number(const Answer& text, ReadItem number) {
  AnswerSource src(text);
  FREERD(src, {number});
}

}  // namespace suite
