// The one owner of the terminal's state: raw input, the alternate screen, the cursor and
// colours, and the signals that must give them back (end, Ctrl-C, SIGTERM, SIGHUP, a crash,
// suspend and resume).
#pragma once

#include <string>

namespace frontend::terminal {

// What the terminal is handed back: attributes, cursor shape and visibility, cursor keys
// and keypad in their normal modes, the main screen (with its cursor position).
extern const char RestoreSequence[];
// What takes it over: the alternate screen, the cursor hidden.
extern const char EnterSequence[];

// Takes over the terminal on `inFd`/`outFd`: raw input (Ctrl-C and Ctrl-Z still signal),
// the alternate screen, handlers for the signals below. False with `error` when `inFd` is
// not a terminal. Only one terminal at a time.
bool OpenTty(int inFd, int outFd, std::string* error);
// Gives everything back exactly as it was; does nothing when not open. Safe to call twice.
void CloseTty();
// Leaves the terminal as it was found and takes it over again (suspend and resume).
void ReleaseTty();
void RetakeTty();

// The read end of the signal pipe: one byte (the signal number) per SIGINT, SIGTERM,
// SIGHUP, SIGTSTP, SIGCONT or SIGWINCH.
int SignalFd();
// From any thread: makes a poll on SignalFd return (a zero byte).
void WakeTty();

// The terminal's size in cells; false when it cannot be told.
bool TtySize(int& columns, int& rows);

// Writes all bytes, retrying short writes; false when the terminal is gone.
bool WriteAll(int fd, const std::string& bytes);

}  // namespace frontend::terminal
