#pragma once
#include <functional>
#include <string>
#include <vector>

// The program's directory as a host path with a trailing '/' (TWINSIFT_HOME
// when set). Every file the program keeps is named by appending to it.
std::string programDirectory();

// One of the program's own files, which its users name in more than one
// spelling ("View.Cmd", "DELETED.LOG" and "Deleted.Log"): the exact name in
// the program directory when it is there, else the first name there that
// matches it without regard to case, else the exact name (for a file still to
// be made).
std::string programFilePath(const std::string& name);

// One of the files that the build and the install place beside the program
// (View.Cmd, User.Cmd, Twinsift.html): the user's copy in the program
// directory when there is one, else the program's own beside the executable
// (each found as programFilePath finds a name); empty when neither is there.
std::string shippedFilePath(const std::string& name);

// What a program started for the user ended with: its exit status, or 128 +
// the signal that ended it. It comes on a thread of its own.
using ProgramEnded = std::function<void(int exitStatus)>;

// Starts a program for the user, detached and not waited for. Returns its
// process id, 0 when it could not be started (callers do not look).
//
// The callers' program names and parameter texts use drive paths and the
// names the profile stores; they are mapped here:
// - "CMD.EXE" with "/C script args": /bin/sh runs the script (as
//   shippedFilePath finds it) from the program directory with the args;
// - "View.Exe" with "helpfile [topic]": the desktop's web browser opens the
//   HTML file beside the .Inf (or the program's own help when there is none
//   there) at the topic's anchor;
// - anything else runs as given.
// The parameter text is split into words; a word in double quotes is one
// argument whatever it holds, so a path with blanks, quotes, '$', ';' or a
// leading '-' reaches the program whole and nothing is ever run by a shell
// from it. Words that are drive paths are handed over as host paths. The
// title names the session; nothing shows it here. With `ended`, the program
// is watched and its status handed on when it ends.
int startProgram(const std::string& title, const std::string& directory,
                 const std::string& executable, const std::string& parameters,
                 ProgramEnded ended = {});

// The same with the arguments already split: no parsing, no guessing. The
// mappings above apply to the executable and, for "CMD.EXE", to the leading
// "/C" and the script name; the other arguments pass as they are.
int startProgramArgs(const std::string& title, const std::string& directory,
                     const std::string& executable, std::vector<std::string> arguments,
                     ProgramEnded ended = {});

// The words of a parameter text as startProgram splits them. A word that
// begins with a double quote runs to the last double quote of the text that
// is followed by a blank or the end, so a quote inside a quoted path stays in
// it (the callers quote at most one word: the path).
std::vector<std::string> splitParameterWords(const std::string& parameters);

// The anchor of a help topic in the help file: its letters and digits in
// lower case, every other run of characters one '-' ("Find/Tag Dialog" is
// "find-tag-dialog").
std::string helpAnchor(const std::string& topic);

// The file URL of a host path, every byte outside the safe set percent-encoded.
std::string fileUrl(const std::string& hostPath);

// Whether the help can be opened, as far as the program can tell without
// asking the desktop: missing without xdg-open; found with $BROWSER or a
// known browser; otherwise only the desktop's handler for HTML can tell.
enum class HelpViewer { missing, found, askDesktop };
HelpViewer helpViewerWithoutAsking();

// Whether the desktop names a program for web pages (xdg-mime's default for
// text/html). Runs a child program and waits for it: not for the window's
// thread.
bool desktopOpensWebPages();

// What keeps one of the program's scripts (View.Cmd, User.Cmd) from doing its
// work: empty when nothing does; else the text of a box that says what is
// missing (the script, naming where it was looked for, or xdg-open, which
// the script names to open what it shows).
std::string scriptMissing(const std::string& script);

// The help file, Twinsift.html, as shippedFilePath finds it; empty when it is
// nowhere.
std::string helpFilePath();
// The text of the box for a help file that is nowhere, naming where it was
// looked for.
std::string helpMissing();

// xdg-open's exit statuses that say the desktop did not open what it was
// handed: it knows no program for it, or that program failed.
inline constexpr int desktopHasNoMethod = 3;
inline constexpr int desktopActionFailed = 4;
// Why the desktop did not open a thing, from xdg-open's exit status, as words
// for a box; empty when the status says nothing of that kind (0: it opened).
std::string desktopRefusal(int exitStatus);
// The same for a script that ended with that status: empty unless the script
// opens what it shows through xdg-open (and so ends with its status). `shown`
// names what the script was to show ("The File").
std::string scriptRefusal(const std::string& script, int exitStatus, const std::string& shown);

// What keeps a folder from opening on the desktop (xdg-open missing), as the
// text of a box; empty when nothing does.
std::string folderOpenerMissing(const std::string& hostFolder);
