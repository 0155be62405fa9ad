// SPDX-License-Identifier: Apache-2.0
// The two front ends side by side: the same steps through `tarken sheet do` and through
// `tarken-properties --screenshot` store the same record, byte for byte; the window's pictures are
// written one per page; bad steps store nothing; a failure is reported by both alike.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtTest/QtTest>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/display_check.h"
#include "tests/gui/gui_test_support.h"

namespace {

using test_support::ProgramResult;
using test_support::RunProgram;

// The steps are a flat list of words, not one string per step. A verb is followed by the words it
// takes: click, focus and dropdown take a page and a control, select, type and paste take a third
// word, defaults takes a page, and ok, apply and cancel stand alone. A control is named by its
// text or its number, a list entry by its text or by # and a number.
struct Script {
  const char* name;
  std::vector<std::string> steps;
};

// Each script changes something on a page and ends with ok or apply, or leaves the sheet to be
// cancelled.
const std::vector<Script>& Scripts() {
  // The last check of the test expects a script that ends in ok, or holds apply, to leave a record
  // other than an untouched one. Steps that only undo each other would fail it, so "staple and
  // back", which returns its list to #0, clicks Face Up as well.
  static const std::vector<Script> scripts = {
      {"file radio and list",
       {"click", "File", "Process and Print", "select", "File", "1095", "Save Image File", "ok"}},
      {"file hold", {"click", "File", "Preflight and Hold", "apply"}},
      {"staple rule", {"click", "Tray", "Collate", "select", "Tray", "1100", "One Corner, Portrait", "ok"}},
      {"staple and back",
       {"select", "Tray", "1100", "#3", "select", "Tray", "1100", "#0", "click", "Tray", "Face Up", "ok"}},
      {"tray lists and media",
       {"select", "Tray", "1097", "#1", "select", "Tray", "1033", "#2", "click", "Tray", "Transparency", "ok"}},
      {"color checks and lists",
       {"click", "Color", "CMYK Press Color Correction", "select", "Color", "1058", "#1", "click", "Color", "1033",
        "click", "Color", "Grayscale (1 Pass)", "ok"}},
      {"extras",
       {"click", "Extras", "Save As TIFF", "click", "Extras", "Mirror Image", "click", "Extras", "Invert Image",
        "apply"}},
      {"info texts",
       {"type", "Info", "1024", "Ann Smith", "type", "Info", "1026", "s3cret", "paste", "Info", "1025", "two\r\nlines",
        "type", "Info", "1076", "4711", "ok"}},
      {"text beyond ASCII and past the limit",
       {"type", "Info", "1024", "Zo\u00eb \u00c5ngstr\u00f6m", "paste", "Info", "1026",
        "p\u00e4ssw\u00f6rd-that-is-long", "ok"}},
      {"typed twice and focus",
       {"type", "Info", "1024", "Ann", "focus", "Info", "1026", "type", "Info", "1024", "Bob", "ok"}},
      {"defaults after changes",
       {"click", "Tray", "Rotate Pages", "click", "Extras", "Mirror Image", "defaults", "Tray", "ok"}},
      {"apply then more then cancel",
       {"click", "Tray", "Rotate Pages", "apply", "click", "Tray", "2-Up Imposition", "cancel"}},
      {"no closing step", {"click", "File", "Preflight and Hold", "dropdown", "Tray", "1100"}},
  };
  return scripts;
}

// An X11 display number at which no server listens here: neither its socket file nor its name in
// the abstract namespace is there.
int FreeX11Display() {
  // Linux lists the bound Unix sockets here, an abstract name with @ in place of its leading zero
  // byte. A server may listen on the abstract name alone, so looking for the file would not be
  // enough.
  std::ifstream sockets("/proc/net/unix");
  const std::string listed((std::istreambuf_iterator<char>(sockets)), std::istreambuf_iterator<char>());
  // The count has no upper end, and the number found is not reserved: a server that starts later
  // can still take it.
  for (int number = 99;; ++number) {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    // The line break ends the match at the whole name. Without it a listed X990 would make 99 look
    // taken.
    if (!QFile::exists(QString::fromStdString(socket)) && listed.find("@" + socket + "\n") == std::string::npos) {
      return number;
    }
  }
}

// A local socket that listens for as long as it lives.
class Listening {
 public:
  // The constructor does not throw. When the path is too long, or bind or listen fails,
  // listening() stays false, and the user of the object has to check it.
  explicit Listening(const std::string& path) : path_(path), descriptor_(socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for the closing zero, which the zeroed address supplies. With
    // Linux's 108 bytes of sun_path, 107 characters is the longest path that fits. A deep
    // temporary folder can go past that.
    if (path.size() >= sizeof address.sun_path) return;
    std::memcpy(address.sun_path, path.data(), path.size());
    // Binding creates the socket's file, but a client can connect only after listen. Nothing here
    // accepts: the kernel completes the connections and keeps them queued, so each one made during
    // a test counts against the small backlog.
    listening_ = bind(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                 listen(descriptor_, 4) == 0;
  }
  // Closing the descriptor leaves the file that bind created, and a later bind at the same path
  // would fail with the address in use, so the file is removed too.
  ~Listening() {
    close(descriptor_);
    unlink(path_.c_str());
  }
  // A copy would close the same descriptor twice and remove the file while the other object still
  // listened.
  Listening(const Listening&) = delete;
  Listening& operator=(const Listening&) = delete;
  bool listening() const { return listening_; }

 private:
  std::string path_;
  int descriptor_;
  bool listening_ = false;
};

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot it is named after. A new test therefore has to be a private slot. The class is
// declared in a .cpp file, so its moc output is included at the end of that file.
class FrontEndsTest : public QObject {
  Q_OBJECT

 private:
  // The tests share this one folder, so each builds store and picture names of its own beneath it,
  // by script number, by row tag or by a fixed word. A name used twice would let one test see what
  // another stored.
  test_support::TemporaryFolder folder_;

  // Runs a front end on a store of its own; returns its stored record.
  QByteArray RecordAfter(const std::string& program, std::vector<std::string> arguments, const std::string& store,
                         const std::string& input = {}) {
    // The option goes ahead of the program's own words, so "sheet do ..." becomes "--store PATH
    // sheet do ...".
    arguments.insert(arguments.begin(), {"--store", store});
    const ProgramResult run = RunProgram(program, arguments, input);
    // A failed run returns text such as "exit 2: ..." in place of the record. The comparison in
    // the caller then fails, and the error is in the value it was given.
    if (run.exit_code != 0) return QByteArray::fromStdString("exit " + std::to_string(run.exit_code) + ": " + run.err);
    return StoredRecord(store, "Tarken Colour Copier 10");
  }

 private slots:
  void bothFrontEndsStoreTheSameRecord_data() {
    QTest::addColumn<int>("script");
    // The row carries the script's index, since an int needs no registration with Qt's meta-type
    // system as Script would.
    for (std::size_t i = 0; i < Scripts().size(); ++i) QTest::newRow(Scripts()[i].name) << static_cast<int>(i);
  }

  void bothFrontEndsStoreTheSameRecord() {
    QFETCH(int, script);
    const Script& steps = Scripts()[static_cast<std::size_t>(script)];
    // Script 0 gets 0-cli.db, 0-gui.db, 0-fresh.db and the folder 0-pictures, so neither front end
    // can see what the other stored.
    const std::string base = folder_.path() + "/" + std::to_string(script);
    std::vector<std::string> command_line = {"sheet", "do"};
    command_line.insert(command_line.end(), steps.steps.begin(), steps.steps.end());
    // The command line takes the password only from standard input.
    std::string password;
    // A typed text stands three words after its verb, with the page and the control between. In
    // "info texts" word 6 is type and word 8 is 1026, so word 9, s3cret, is taken out. In "typed
    // twice and focus" word 8 is 1026 too, but word 6 is focus, so word 9 stays.
    for (std::size_t i = 3; i < command_line.size(); ++i) {
      if ((command_line[i - 3] == "type" || command_line[i - 3] == "paste") && command_line[i - 1] == "1026") {
        // The word becomes "-" and the old text goes to standard input. There is one input for the
        // run, so a script can hold only one text for 1026: a second would replace the first. The
        // window's arguments are built from the untouched steps and keep the text.
        password = std::exchange(command_line[i], "-");
      }
    }
    const QByteArray by_command_line =
        RecordAfter(test_support::TarkenPath(), command_line, base + "-cli.db", password);
    std::vector<std::string> window = {"--screenshot", base + "-pictures"};
    window.insert(window.end(), steps.steps.begin(), steps.steps.end());
    const QByteArray by_window = RecordAfter(PropertiesPath(), window, base + "-gui.db");
    // The size is checked before the two are compared, because two failures with the same text
    // would otherwise pass as equal records.
    QCOMPARE(by_command_line.size(), 280);
    // Hexadecimal keeps a mismatch readable, as the record is binary.
    QCOMPARE(by_window.toHex(), by_command_line.toHex());
    // Every script changes the record, except the ones that store nothing.
    const QByteArray untouched = RecordAfter(test_support::TarkenPath(), {"options", "show"}, base + "-fresh.db");
    // The whole list is searched because an apply stores even when a cancel follows: "apply then
    // more then cancel" counts as storing, while "no closing step" does not. The search looks at
    // every word, so a typed text "apply" would count as well.
    const bool stores = steps.steps.back() == "ok" || steps.steps.back() == "apply" ||
                        std::find(steps.steps.begin(), steps.steps.end(), "apply") != steps.steps.end();
    QCOMPARE(by_window != untouched, stores);
  }

  void onePicturePerPage() {
    const std::string pictures = folder_.path() + "/pictures";
    const ProgramResult run =
        RunProgram(PropertiesPath(), {"--store", folder_.path() + "/pictures.db", "--screenshot", pictures});
    QCOMPARE(run.exit_code, 0);
    // Sorting by name gives the order of the pages, because the names begin with their number. An
    // additional file in the folder would fail the comparison too.
    const QStringList files = QDir(QString::fromStdString(pictures)).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files, QStringList({"1-File.png", "2-Color.png", "3-Extras.png", "4-Tray.png", "5-Info.png"}));
    const QImage tray(QString::fromStdString(pictures + "/4-Tray.png"));
    // A picture that is missing or cannot be read loads as a null image of width 0, so this check
    // covers that case as well.
    QVERIFY(tray.width() > 300 && tray.height() > 300);
  }

  void badStepsStoreNothingAndExitTwo_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("message");
    // Valid steps come before the bad one, so that a program which stored as it went along would
    // be caught by the comparison of records.
    QTest::newRow("no such step") << QStringList{"click", "File", "Process and Hold", "wiggle", "ok"}
                                  << "no sheet step is named 'wiggle'";
    QTest::newRow("no such page") << QStringList{"click", "File", "Process and Hold", "click", "Nope", "1", "ok"}
                                  << "the sheet has no page 'Nope'";
    QTest::newRow("no such item") << QStringList{"click", "File", "Process and Hold", "select",
                                                 "Tray",  "1100", "Three Corners",    "ok"}
                                  << "has no entry 'Three Corners'";
    // The same list takes a choice in the first script, after Process and Print. After Process and
    // Hold it is expected to refuse one.
    QTest::newRow("disabled control") << QStringList{"click", "File", "Process and Hold", "select", "File", "1095",
                                                     "#0",    "ok"}
                                      << "it is disabled";
    // Unlike an apply followed by cancel, an apply followed by a step that fails must leave the
    // store as it was.
    QTest::newRow("a failed step after apply")
        << QStringList{"click", "File", "Process and Hold", "apply", "select", "File", "1095", "#0", "ok"}
        << "it is disabled";
    // An empty list is a mark for the test, which then passes "ok" alone and leaves out
    // --screenshot.
    QTest::newRow("steps without --screenshot") << QStringList{} << "unknown argument 'ok'";
  }

  void badStepsStoreNothingAndExitTwo() {
    QFETCH(QStringList, steps);
    QFETCH(QString, message);
    const std::string store = folder_.path() + "/bad " + QTest::currentDataTag() + ".db";
    // The record is read before the run, and through tarken rather than the program under test, so
    // the comparison at the end shows what the run itself changed.
    const QByteArray before = StoredRecord(store, "Tarken Colour Copier 10");
    std::vector<std::string> arguments = {"--store", store};
    if (steps.isEmpty()) {
      arguments.push_back("ok");
    } else {
      arguments.insert(arguments.end(), {"--screenshot", folder_.path() + "/bad-pictures"});
    }
    for (const QString& step : steps) arguments.push_back(step.toStdString());
    const ProgramResult run = RunProgram(PropertiesPath(), arguments);
    QCOMPARE(run.exit_code, 2);
    QVERIFY2(QString::fromStdString(run.err).contains(message), run.err.c_str());
    QCOMPARE(StoredRecord(store, "Tarken Colour Copier 10"), before);
  }

  void helpAndUnknownArguments() {
    const ProgramResult help = RunProgram(PropertiesPath(), {"--help"});
    QCOMPARE(help.exit_code, 0);
    QVERIFY(QString::fromStdString(help.out).startsWith("usage: tarken-properties"));
    const ProgramResult unknown = RunProgram(PropertiesPath(), {"--colour"});
    QCOMPARE(unknown.exit_code, 2);
    QVERIFY(QString::fromStdString(unknown.err).contains("unknown argument '--colour'"));
  }

  // The window's program answers each kind of failure as tarken does: the same status and the same
  // message after its own name.
  void bothFrontEndsReportAFailureAlike_data() {
    QTest::addColumn<QStringList>("command_line");
    QTest::addColumn<QStringList>("window");
    QTest::addColumn<int>("status");
    // The words "pictures" and "damaged.db" in these rows are placeholders that the test turns
    // into paths in the row's folder. The other words are passed on as they stand.
    QTest::newRow("a printer that is not installed")
        << QStringList{"-d", "Nope", "ticket"} << QStringList{"-d", "Nope", "--screenshot", "pictures"} << 2;
    // The option has to be the last word on both sides, or the word after it would be taken as its
    // value.
    QTest::newRow("a global option without its value")
        << QStringList{"ticket", "--printer"} << QStringList{"--printer"} << 2;
    QTest::newRow("a bad step") << QStringList{"sheet", "do", "click", "File", "Nothing"}
                                << QStringList{"--screenshot", "pictures", "click", "File", "Nothing"} << 2;
    // This is the row with status 1, for a store that cannot be used. The rows above it, where the
    // request itself is wrong, expect 2.
    QTest::newRow("a store that is no database")
        << QStringList{"--store", "damaged.db", "ticket"}
        << QStringList{"--store", "damaged.db", "--screenshot", "pictures"} << 1;
  }

  void bothFrontEndsReportAFailureAlike() {
    QFETCH(QStringList, command_line);
    QFETCH(QStringList, window);
    QFETCH(int, status);
    const std::string folder = folder_.path() + "/alike " + QTest::currentDataTag();
    QVERIFY(QDir().mkpath(QString::fromStdString(folder)));
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before either program opens it.
    std::ofstream(folder + "/damaged.db") << std::string(200, 'x');
    // Paths are the folder's, and each run has a store of its own unless it names one.
    const auto run = [&](const std::string& program, const QStringList& words) {
      // The row that names damaged.db passes a second --store after this one, and its expected
      // failure depends on the later option taking effect.
      std::vector<std::string> arguments = {"--store", folder + "/" + program + ".db"};
      for (const QString& word : words) {
        const bool file = word == "damaged.db" || word == "pictures";
        arguments.push_back(file ? folder + "/" + word.toStdString() : word.toStdString());
      }
      return RunProgram(program == "tarken" ? test_support::TarkenPath() : PropertiesPath(), arguments);
    };
    const ProgramResult by_command_line = run("tarken", command_line);
    const ProgramResult by_window = run("tarken-properties", window);
    QCOMPARE(by_command_line.exit_code, status);
    QCOMPARE(by_window.exit_code, status);
    const std::string message = by_command_line.err.substr(std::string("tarken: ").size());
    // A message of one character would be just the line break, so an empty report fails here
    // instead of matching another empty one.
    QVERIFY2(by_command_line.err.starts_with("tarken: ") && message.size() > 1, by_command_line.err.c_str());
    // The whole of standard error is compared, so an additional line from either program fails the
    // test.
    QCOMPARE(QString::fromStdString(by_window.err), QString::fromStdString("tarken-properties: " + message));
  }

  // Help and the version that cannot reach standard output fail the program with one report.
  void outputThatCannotBeWrittenIsReportedOnce() {
    for (const char* asked : {"--help", "--version"}) {
      // Each write to /dev/full fails for lack of space, which gives a failing standard output
      // without filling a disk.
      const ProgramResult run = RunProgram(PropertiesPath(), {asked}, {}, {}, "/dev/full");
      QCOMPARE(run.exit_code, 1);
      QCOMPARE(QString::fromStdString(run.err),
               QStringLiteral("tarken-properties: cannot write standard output: No space left on device\n"));
    }
  }

  void withoutADisplayTheWindowSaysSoAndExitsOne() {
    // The three variables are set to empty, which the first case expects to be reported as not
    // set. The cases below put their own values over these.
    const std::map<std::string, std::string> no_display = {
        {"QT_QPA_PLATFORM", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
    const std::string store = folder_.path() + "/no-display.db";
    // With display 99 free this is ":99". The expected message drops the colon again to name the
    // socket X99.
    const std::string free_display = ":" + std::to_string(FreeX11Display());
    // The folder exists but stays empty, so the Wayland case fails for want of a socket and not
    // for want of its folder.
    const std::string runtime = folder_.path() + "/runtime";
    QVERIFY(QDir().mkpath(QString::fromStdString(runtime)));
    struct Case {
      std::map<std::string, std::string> environment;
      std::string message;
    };
    const Case cases[] = {
        {{}, "no display: neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {{{"QT_QPA_PLATFORM", "xcb"}}, "no display: the Qt platform is xcb and DISPLAY is not set"},
        // Nothing listens there: Qt would abort.
        {{{"DISPLAY", free_display}},
         "no display: no X server answers at DISPLAY=" + free_display + " (/tmp/.X11-unix/X" + free_display.substr(1) +
             ")"},
        {{{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-9"}, {"XDG_RUNTIME_DIR", runtime}},
         "no display: no Wayland compositor answers at WAYLAND_DISPLAY=wayland-9 (" + runtime + "/wayland-9)"},
        {{{"DISPLAY", "nonsense"}}, "no display: DISPLAY=nonsense names no X11 display"},
    };
    for (const Case& c : cases) {
      // Each case starts from the blank set again, so nothing carries over from the one before.
      // The third case, for example, runs with DISPLAY alone filled in.
      std::map<std::string, std::string> environment = no_display;
      for (const auto& [name, value] : c.environment) environment[name] = value;
      const ProgramResult run = RunProgram(PropertiesPath(), {"--store", store}, {}, environment);
      QCOMPARE(run.exit_code, 1);
      QVERIFY2(QString::fromStdString(run.err).startsWith(QString::fromStdString("tarken-properties: " + c.message)),
               run.err.c_str());
    }
    // -platform over the environment, and -display over DISPLAY, as Qt takes them.
    ProgramResult run = RunProgram(PropertiesPath(), {"--store", store, "-platform", "xcb", "-display", free_display},
                                   {}, {{"QT_QPA_PLATFORM", "offscreen"}, {"DISPLAY", ""}});
    QCOMPARE(run.exit_code, 1);
    // The offscreen platform needs no X server, so this message can appear only if -platform won
    // over the variable, and it names the free display only if -display won over the empty
    // DISPLAY.
    QVERIFY2(run.err.find("no X server answers at DISPLAY=" + free_display) != std::string::npos, run.err.c_str());
    // The pictures need none.
    run = RunProgram(PropertiesPath(), {"--store", store, "--screenshot", folder_.path() + "/no-display"}, {},
                     no_display);
    // The environment is the one that made the first case fail, so --screenshot alone makes the
    // difference.
    QCOMPARE(run.exit_code, 0);
  }

  // A display answers where its server listens: the X11 socket, a Wayland socket, either of a list.
  void aDisplayAnswersWhereItsServerListens() {
    // One folder stands in for both the X11 socket folder and the runtime folder. The names X7 and
    // wayland-3 keep the two sockets apart in it.
    const std::string sockets = folder_.path() + "/sockets";
    QVERIFY(QDir().mkpath(QString::fromStdString(sockets)));
    // Both sockets have to live until the last check of this test, as their destructors remove the
    // files.
    const Listening x11(sockets + "/X7");
    const Listening wayland(sockets + "/wayland-3");
    QVERIFY(x11.listening() && wayland.listening());
    gui::DisplayEnvironment environment;
    environment.x11_socket_folder = sockets;
    environment.runtime_folder = sockets;
    struct Case {
      const char* what;
      std::string platform;
      std::optional<std::string> x11, wayland;
      bool answers;
    };
    const Case cases[] = {
        {"X11", "", ":7", std::nullopt, true},
        {"X11 with a screen", "xcb", "unix:7.0", std::nullopt, true},
        {"no X server there", "", ":8", std::nullopt, false},
        {"Wayland", "wayland", std::nullopt, "wayland-3", true},
        {"Wayland by its path", "", std::nullopt, sockets + "/wayland-3", true},
        {"a list, its second answering", "wayland;xcb", ":7", "wayland-4", true},
        {"a list, none answering", "wayland;xcb", ":8", "wayland-4", false},
        {"Qt's default, one of two answering", "", ":8", "wayland-3", true},
        {"a platform that is Qt's to judge", "offscreen", std::nullopt, std::nullopt, true},
    };
    // The two folders stay as set above while platform, x11 and wayland are all replaced in each
    // round, an empty optional standing for a variable that is not set.
    for (const Case& c : cases) {
      environment.platform = c.platform;
      environment.x11 = c.x11;
      environment.wayland = c.wayland;
      const std::optional<std::string> missing = gui::MissingDisplay(environment);
      // The result holds the reason when no display answers and is empty when one does, hence the
      // comparison with the opposite of answers.
      QVERIFY2(missing.has_value() != c.answers, (std::string(c.what) + ": " + missing.value_or("answers")).c_str());
    }
    environment.platform = "wayland;xcb";
    environment.x11 = ":8";
    environment.wayland = "wayland-4";
    // Reading the optional without a check relies on the loop: these are the values of "a list,
    // none answering", and the test would have returned there had there been no message. The
    // reasons are expected in the order of the platform list.
    QCOMPARE(QString::fromStdString(*gui::MissingDisplay(environment)),
             QString::fromStdString("no display: no Wayland compositor answers at WAYLAND_DISPLAY=wayland-4 (" +
                                    sockets + "/wayland-4); no X server answers at DISPLAY=:8 (" + sockets + "/X8)"));
  }

  // Qt's own options go to Qt, wherever they stand before the steps; the sheet's look is the default
  // and a style the user asks for replaces it.
  void qtsOwnOptionsAndStylesAreTaken() {
    const std::string store = folder_.path() + "/styles.db";
    // The lambda returns the Tray page's picture, or a null image when the run fails. A null image
    // differs from any real one, so a caller has to rule it out before a "not equal" means
    // anything.
    const auto tray = [&](const std::string& name, std::vector<std::string> words,
                          const std::map<std::string, std::string>& environment = {}) {
      const std::string pictures = folder_.path() + "/styles-" + name;
      words.insert(words.begin(), {"--store", store});
      words.insert(words.end(), {"--screenshot", pictures});
      const ProgramResult run = RunProgram(PropertiesPath(), words, {}, environment);
      if (run.exit_code != 0) return QImage();
      return QImage(QString::fromStdString(pictures + "/4-Tray.png"));
    };
    const QImage sheet_look = tray("default", {});
    QVERIFY(!sheet_look.isNull());
    const QImage fusion = tray("fusion", {"-style", "Fusion", "-reverse"});
    QVERIFY2(!fusion.isNull(), "-style Fusion -reverse");
    QVERIFY(fusion != sheet_look);
    // This run shows that the program succeeds with the variable set. The next one draws the same
    // picture again, over the same files, to compare the look.
    QCOMPARE(tray("override", {}, {{"QT_STYLE_OVERRIDE", "Fusion"}}).isNull(), false);
    QVERIFY(tray("override", {}, {{"QT_STYLE_OVERRIDE", "Fusion"}}) != sheet_look);
    const std::string style_sheet = folder_.path() + "/red.qss";
    // The rule applies to the widget whose object name is sheet, not to every widget, so the
    // corner pixel read below has to belong to that widget's own background.
    std::ofstream(style_sheet) << "QWidget#sheet { background: rgb(255, 0, 0); }\n";
    const QImage red = tray("red", {"--stylesheet", style_sheet});
    QVERIFY(!red.isNull());
    QCOMPARE(red.pixelColor(1, 1), QColor(255, 0, 0));
    // -display is Qt's, not -d with the printer "isplay".
    QCOMPARE(tray("display", {"-display", ":5"}), sheet_look);
  }

  void thePrinterIsFoundAsTarkenFindsIt() {
    const std::string store = folder_.path() + "/printers.db";
    // The new printer gives the store two, so the checks can tell a change to the chosen one from
    // a change to the default.
    const ProgramResult added = RunProgram(test_support::TarkenPath(), {"--store", store, "printers", "add", "Second"});
    QCOMPARE(added.exit_code, 0);
    // $PRINTER, then -d over it.
    const std::string pictures = folder_.path() + "/printers";
    ProgramResult run = RunProgram(
        PropertiesPath(), {"--store", store, "--screenshot", pictures, "click", "File", "Preflight and Hold", "ok"}, {},
        {{"PRINTER", "Second"}});
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(StoredWord(store, "Second", "Spool"), QStringLiteral("3 (Preflight)"));
    // The default printer has to keep its value: the step must have gone to the printer named by
    // $PRINTER and nowhere else.
    QCOMPARE(StoredWord(store, "Tarken Colour Copier 10", "Spool"), QStringLiteral("0 (Delete)"));
    run = RunProgram(PropertiesPath(), {"-d", "Third", "--store", store, "--screenshot", pictures}, {},
                     {{"PRINTER", "Second"}});
    // Second exists, so the run would have succeeded had $PRINTER won. The failure over the name
    // Third shows that -d is the one obeyed.
    QCOMPARE(run.exit_code, 2);
    QVERIFY2(QString::fromStdString(run.err).contains("no printer named 'Third'"), run.err.c_str());
  }
};

}  // namespace

// The result is 0 when all tests pass and something else when any fails, so a caller can use it as
// an exit status.
int RunFrontEndsTest(int argc, char** argv) {
  FrontEndsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "front_ends_test.moc"
