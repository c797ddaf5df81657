/*
 * Connects a program's dialogue to three streams and an argument list. Prompts and lines go to the
 * output stream, answers are read through a StreamSource over the input stream, and stops leave by
 * exception. Each read flushes output first, so a prompt appears before input is awaited. STOPMS
 * and STOP throw ProgramStop, which run_program turns into the exit status, while RunFailure and
 * std::bad_alloc become a line on the error stream.
 */
#include "common/console.h"

#include <filesystem>
#include <istream>
#include <new>
#include <ostream>

namespace suite {

Console::Console(std::istream& in, std::ostream& out, std::ostream& err,
                 std::vector<std::string> args, StopStyle style)
    : in_(in),
      out_(out),
      err_(err),
      args_(std::move(args)),
      style_(style),
      stdin_(in, kUnitStdin, "stdin") {}

std::vector<std::string> Console::arguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

int32_t Console::IARGC() const { return static_cast<int32_t>(args_.size()); }

// An n below 1 or above the count blanks buf and returns -1. The length returned is that of the
// whole argument, so a 90-character argument returns 90 although buf keeps only 80.
int32_t Console::GETARG(int32_t n, Answer& buf) const {
  if (n < 1 || n > IARGC()) {
    buf.clear();
    return -1;
  }
  const std::string& a = args_[static_cast<size_t>(n - 1)];
  buf.assign(a);
  return static_cast<int32_t>(a.size());
}

void Console::PROMPT(std::string_view text) {
  out_ << text;
  out_.flush();
}

void Console::ASKLIN(Answer& buf) {
  out_.flush();
  std::string line;
  // End of input fails the run rather than giving a blank answer.
  if (!stdin_.next_line(line)) throw RunFailure(kEndOfFile, stdin_.unit(), stdin_.name());
  buf.assign(line);
}

void Console::ASKTOK(Answer& buf) {
  out_.flush();
  if (!read_first_value(stdin_, buf)) throw RunFailure(kEndOfFile, stdin_.unit(), stdin_.name());
}

bool Console::ask_yes_no() {
  Answer a;
  ASKLIN(a);
  // Only the first character counts: yes, Y and any line starting with y are yes, and an empty
  // line, whose first character is a blank, is no.
  return a.first() == 'y' || a.first() == 'Y';
}

ReadResult Console::FREERD(std::initializer_list<ReadItem> items, ReadMode mode) {
  out_.flush();
  return suite::FREERD(stdin_, items, mode);
}

void Console::FREEWR(std::initializer_list<WriteItem> items) { suite::FREEWR(out_, items); }

void Console::line(std::string_view text) { write_line(out_, text); }

void Console::STOPMS(std::string_view message) {
  // The torrin style keeps the message in order with earlier output on the same stream; the
  // standard style flushes output before writing to the error stream, so the message follows it.
  if (style_ == StopStyle::kTorrin) {
    write_line(out_, message);
    out_.flush();
  } else {
    out_.flush();
    write_line(err_, message);
    err_.flush();
  }
  throw ProgramStop{0};
}

void Console::STOP() {
  if (style_ == StopStyle::kTorrin) write_line(out_, kTorrinStopLine);
  out_.flush();
  throw ProgramStop{0};
}

void Console::flush() {
  out_.flush();
  err_.flush();
}

bool FILEEX(const std::string& name) {
  if (name.empty()) return false;
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::path(name), ec);
}

bool FILEEX(const Answer& name) { return FILEEX(name.name()); }

int run_program(Console& con, const std::function<void()>& body) {
  try {
    body();
    con.flush();
    return 0;
  } catch (const ProgramStop& stop) {
    con.flush();
    return stop.status;
  } catch (const RunFailure& failure) {
    // Output is flushed before the failure line, so everything the program wrote reaches its
    // stream first.
    con.flush();
    con.err() << failure.what() << "\r\n";
    con.err().flush();
    return kFailureStatus;
  } catch (const std::bad_alloc&) {
    con.flush();
    con.err() << "run-time error: " << kNoMemory << "\r\n";
    con.err().flush();
    return kFailureStatus;
  }
}

}  // namespace suite
