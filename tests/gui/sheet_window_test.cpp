// SPDX-License-Identifier: Apache-2.0
// The sheet window with the real plug-in and host on a store of its own, driven with Qt's mouse and
// key events: what the widgets forward reaches the platform, what the platform does shows in the
// widgets (the view tester re-compares them after every change), and the sheet's buttons apply,
// store or drop the pages' choices.
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QtTest>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "gui/control_widgets.h"
#include "gui/printer_memory.h"
#include "gui/qt_dialogs.h"
#include "gui/qt_hands.h"
#include "gui/sheet_look.h"
#include "gui/sheet_window.h"
#include "gui/store_wait.h"
#include "gui/view_tester.h"
#include "gui/window_view.h"
#include "host/about_driver.h"
#include "host/host_error.h"
#include "host/printer.h"
#include "host/settings_store.h"
#include "host/sheet_driver.h"
#include "host/store_error.h"
#include "platform/dialog.h"
#include "platform/dialog_items.h"
#include "platform/modal_dialog.h"
#include "platform/spin_control.h"
#include "platform/window_kind.h"
#include "platform/window_messages.h"
#include "platform/window_tree.h"
#include "tests/gui/gui_test_support.h"
#include "tests/host/store_test_support.h"

namespace {

// Runs the sheet window, its driver and the platform's window tree together, one test function at
// a time. Before each test, init() builds a Sheet on a store file named after the test, and
// cleanup() fails the test if the sheet's tester recorded a difference between tree and widgets. A
// test acts through BringUp, Click and Choose or through raw Qt events, then reads the tree with
// Describe, the screen with WidgetOf and the file with StoredWord. Tests that need another window
// or a second look at the file reset sheet_ and build a new one on the same path.
constexpr int kProcessAndPrint = 1003, kProcessAndHold = 1004, kPreflightAndHold = 1005, kImageFileList = 1095;
constexpr int kFaceUp = 1020, kCollate = 1021, kStapleList = 1100, kOwner = 1024, kComment = 1025;
constexpr int kPassword = 1026, kInfoDefaults = 1065, kAccountNumber = 1076;
// The staple list shows one of these pictures at a time: item 0 goes with 1111 and item 1 with
// 1112. VisiblePicture() searches this list, so a picture missing from it would go unnoticed.
constexpr int kStaplePictures[] = {1111, 1112, 1113, 1114, 1115};

// A printer of one copier model, installed in the store, with its sheet in a scripted window: for
// the tests that walk the pages of every model.
struct ModelWindow {
  // Model 3, for instance, gives the printer name "Model 3". The name is built first because
  // Installed() reads it while printer is being initialised. The window is made here but not
  // shown, which is enough for tests that only read widgets and focus policies.
  ModelWindow(tarken::host::SettingsStore& store, int model)
      : name("Model " + std::to_string(model)),
        printer(Installed(store, name, model)),
        driver(printer),
        window(printer, driver, view, gui::WindowUse::kScripted) {}
  // Ends the sheet as Cancel does while the driver, the view and the printer still exist, since
  // the members are destroyed only after this body has run.
  ~ModelWindow() { window.reject(); }
  // Static, because it runs in the initialiser list, before the object is complete. The record has
  // to be in the store before a Printer is opened on it, so adding and opening are joined here in
  // that order.
  static tarken::host::Printer Installed(tarken::host::SettingsStore& store, const std::string& name, int model) {
    tarken::host::Printer::Add(store, name, model);
    return tarken::host::Printer(store, name);
  }

  // The order of these members matters: C++ builds them from top to bottom and destroys them from
  // bottom to top. The window is built from the printer, the driver and the view, so it must stay
  // last and go first.
  std::string name;
  tarken::host::Printer printer;
  tarken::host::SheetDriver driver;
  gui::WindowView view;
  gui::SheetWindow window;
};

class SheetWindowTest : public QObject {
  Q_OBJECT

 private:
  // A store that holds the printer "Office" of model 10.
  static std::unique_ptr<tarken::host::SettingsStore> StoreWithOffice(const std::string& path,
                                                                      std::chrono::milliseconds busy_timeout) {
    // The file may already exist, because several tests open the same path two or more times to
    // see what an earlier sheet left there.
    auto store = tarken::host::SettingsStore::Open(path, busy_timeout);
    const auto printers = tarken::host::Printer::List(*store);
    const bool installed =
        std::any_of(printers.begin(), printers.end(),
                    [](const tarken::host::InstalledPrinter& printer) { return printer.name == "Office"; });
    // "Office" is added only when the list lacks it. A second Sheet on the same path therefore
    // finds the choices that the first one stored, not a new printer's defaults.
    if (!installed) tarken::host::Printer::Add(*store, "Office", 10);
    return store;
  }

  // One whole sheet for "Office", from the store file up to the tester. Each member is built from
  // those above it, so the declaration order is also the order of construction and must not
  // change.
  struct Sheet {
    // The timeout says how long the store waits for a lock; the tests with a locked store pass 50
    // or 20 milliseconds so that they need not wait long. The use decides between a scripted
    // window and one on the screen, which can ask the user questions.
    explicit Sheet(const std::string& store_path,
                   std::chrono::milliseconds busy_timeout = tarken::host::kStoreBusyTimeout,
                   gui::WindowUse use = gui::WindowUse::kScripted)
        : store(StoreWithOffice(store_path, busy_timeout)),
          printer(*store, "Office"),
          driver(printer),
          window(printer, driver, view, use),
          tester(view) {
      window.show();
      window.activateWindow();
      // Activation goes through the window system and may come later than the call. Key events,
      // focus and mnemonics depend on the active window, so nothing is sent before it is.
      QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    std::unique_ptr<tarken::host::SettingsStore> store;
    tarken::host::Printer printer;
    tarken::host::SheetDriver driver;
    gui::WindowView view;
    gui::SheetWindow window;
    // Last, so that it is destroyed before the window and the view that it compares.
    gui::ViewTester tester;
  };

  // The page must exist on this model, since the result of FindPage is used as it is. Titles
  // differ between models: model 10 has "Tray" where models 1 and 9 have "Tray Options".
  HWND Control(const char* page, int id) { return GetDlgItem(sheet_->driver.FindPage(page)->window, id); }
  // Gives null when the control's widget is not of the class asked for, so the caller must know
  // the kind of control. With the default class it serves for what every widget has, such as being
  // enabled or hidden.
  template <class Widget = QWidget>
  Widget* WidgetOf(const char* page, int id) {
    return qobject_cast<Widget*>(sheet_->view.WidgetOf(Control(page, id)));
  }
  // A copy of what the tree holds at this moment, so a test calls it again after each step and
  // does not keep the result. The control must exist, since the optional is dereferenced.
  platform::WindowInfo Describe(const char* page, int id) { return *platform::DescribeWindow(Control(page, id)); }

  // Turns to a page with a mouse click on its tab, as a user would, so the page switch itself is
  // exercised too. The tab's number comes from the window and not from the page's place in a list.
  void BringUp(const char* page) {
    QTabBar* bar = sheet_->window.tabs()->tabBar();
    const int tab = sheet_->window.TabOf(*sheet_->driver.FindPage(page));
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
    QCOMPARE(sheet_->window.tabs()->currentIndex(), tab);
  }

  // The page is brought up first because a gesture acts on what is on the screen. Gesture returns
  // false when the control takes no click, as a disabled one does, so this helper is only for
  // clicks that must succeed. The -1 stands where Choose() passes a list item.
  void Click(const char* page, int id) {
    BringUp(page);
    gui::QtHands hands(sheet_->window, sheet_->view);
    tarken::host::SheetStep step;
    step.action = tarken::host::StepAction::kClick;
    QVERIFY(hands.Gesture(step, {sheet_->driver.FindPage(page), Control(page, id), -1}));
  }

  // The item counts from zero: in the staple list 0 is the first entry and 1 is "One Corner,
  // Portrait". As in Click(), a refused gesture fails the test.
  void Choose(const char* page, int id, int item) {
    BringUp(page);
    gui::QtHands hands(sheet_->window, sheet_->view);
    tarken::host::SheetStep step;
    step.action = tarken::host::StepAction::kSelect;
    QVERIFY(hands.Gesture(step, {sheet_->driver.FindPage(page), Control(page, id), item}));
  }

  // Changes the stored options of "Office" as another program does.
  void SetInOtherProgram(const std::string& assignment) {
    // A separate process writes to the same file, so the window's own store connection takes no
    // part in the change. The exit code is known only once the program has ended, so the new value
    // is in the file before the test goes on.
    const test_support::ProgramResult set = test_support::RunProgram(
        test_support::TarkenPath(), {"--store", store_path_, "--printer", "Office", "options", "set", assignment});
    QVERIFY2(set.exit_code == 0, set.err.c_str());
  }

  // Answers every question box that shows with its button `answer`, or with Enter when it is
  // empty, counting them, while it lives; keeps the buttons of the last box and the one answered.
  class Answering {
   public:
    // A question box runs its own event loop inside the call under test, so the test cannot act
    // until the box is closed. The timer fires within that loop and answers from there. It must
    // therefore be running before the call that may ask.
    explicit Answering(const QString& answer) {
      timer_.setInterval(20);
      QObject::connect(&timer_, &QTimer::timeout, [this, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // No box is up yet, or the modal window is of another kind: the next tick, 20 milliseconds
        // later, looks again.
        if (box == nullptr) return;
        // Emptied at each look, so that after several boxes the list holds the buttons of the last
        // one only.
        buttons.clear();
        for (QAbstractButton* button : box->buttons()) buttons << button->text();
        if (answer.isEmpty()) {
          ++asked;
          QTest::keyClick(box, Qt::Key_Return);
          // With Enter the box itself decides which button is pressed, and this records its
          // choice, which is how tests learn the default button. If no button took the key, the
          // text stays empty.
          answered = box->clickedButton() == nullptr ? QString() : box->clickedButton()->text();
          return;
        }
        for (QAbstractButton* button : box->buttons()) {
          // The texts are compared with their ampersand, so a test passes "&Keep My Changes" and
          // not the words as drawn.
          if (button->text() != answer) continue;
          // Counted only when the wanted button is there. A box without that button leaves the
          // count as it was, so a test that expects 1 also proves that the button was offered.
          ++asked;
          answered = answer;
          button->click();
        }
      });
      timer_.start();
    }
    // Tests compare this with 0 as well as with 1, since a question that should not come up is as
    // much a fault as a missing one.
    int asked = 0;
    QStringList buttons;
    QString answered;

   private:
    // A member, so that the end of the object's scope stops the answering and drops the connection
    // that holds its pointer. This is why the tests put each Answering in a block of its own.
    QTimer timer_;
  };

  // One folder serves all the test functions, and the file name taken from the test keeps their
  // stores apart.
  test_support::TemporaryFolder folder_;
  std::string store_path_;
  // Held by pointer so that a test can close the sheet and open another on the same store. It may
  // be empty when a test ends, which cleanup() allows for.
  std::unique_ptr<Sheet> sheet_;

 private slots:
  // Qt Test calls this before each test function. The store of captionTabsAndButtons, for example,
  // is captionTabsAndButtons.db in the shared folder, so no test sees another's settings.
  void init() {
    store_path_ = folder_.path() + "/" + QTest::currentTestFunction() + ".db";
    sheet_ = std::make_unique<Sheet>(store_path_);
  }

  // Qt Test calls this after each test function. The differences come from the comparisons made
  // while the test ran, so a widget that went wrong for a moment and then recovered still fails
  // the test.
  void cleanup() {
    if (sheet_ == nullptr) return;
    const std::vector<std::string> differences = sheet_->tester.differences();
    // The message is chosen with a test for emptiness because front() on an empty vector is
    // undefined.
    QVERIFY2(differences.empty(), differences.empty() ? "" : differences.front().c_str());
    sheet_.reset();
  }

  void captionTabsAndButtons() {
    gui::SheetWindow& window = sheet_->window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Office"));
    const QStringList titles = {"File", "Color", "Extras", "Tray", "Info"};
    QCOMPARE(window.tabs()->count(), titles.size());
    for (int i = 0; i < titles.size(); ++i) QCOMPARE(window.tabs()->tabText(i), titles[i]);
    QVERIFY(!window.apply_button()->isEnabled());
    // A change marks the sheet changed, Apply stores it and is disabled again.
    Click("File", kProcessAndHold);
    QVERIFY(window.apply_button()->isEnabled());
    QTest::mouseClick(window.apply_button(), Qt::LeftButton);
    QVERIFY(!window.apply_button()->isEnabled());
    // Apply stores and leaves the sheet open; okStoresAndCancelOrCloseStoresNothing shows that OK
    // also ends it.
    QVERIFY(sheet_->driver.is_open());
    // The value is read from the store file by its path, so it shows what was really written and
    // not what the window believes. The text gives the stored number and then its name.
    QCOMPARE(StoredWord(store_path_, "Office", "Spool"), QStringLiteral("4 (RipOnly)"));
  }

  void clicksGoThroughThePlatform() {
    Click("File", kPreflightAndHold);
    // Each state is checked twice, once in the platform's tree and once on the widget, since
    // either side could change without the other.
    QCOMPARE(Describe("File", kPreflightAndHold).checked, 1);
    QCOMPARE(Describe("File", kProcessAndHold).checked, 0);
    QVERIFY(WidgetOf<QRadioButton>("File", kPreflightAndHold)->isChecked());
    QVERIFY(!WidgetOf<QRadioButton>("File", kProcessAndHold)->isChecked());
    // The image file list goes with "Process and Print" only.
    QVERIFY(!WidgetOf("File", kImageFileList)->isEnabled());
    Click("File", kProcessAndPrint);
    QVERIFY(WidgetOf("File", kImageFileList)->isEnabled());
    // A click on the radio button that is checked already leaves it checked.
    Click("File", kProcessAndPrint);
    QVERIFY(WidgetOf<QRadioButton>("File", kProcessAndPrint)->isChecked());
    // Arrow keys move through the group and click its automatic radio buttons.
    QTest::keyClick(WidgetOf("File", kProcessAndPrint), Qt::Key_Down);
    // The tree is read and not the widget, to prove that the arrow key reached the platform and
    // was not handled by Qt's own radio buttons alone. One press of Down moves the check from 1003
    // to 1004.
    QCOMPARE(Describe("File", kProcessAndPrint).checked, 0);
    QCOMPARE(Describe("File", kProcessAndHold).checked, 1);
  }

  // Choosing a staple position forces Collate on and Face Up off and disables both, and changes
  // the picture from 1111 to 1112. Going back to item 0 enables both again and restores the first
  // picture.
  void theStapleRuleAndItsPictureFollow() {
    QCOMPARE(VisiblePicture(), 1111);
    Choose("Tray", kStapleList, 1);  // "One Corner, Portrait"
    QCOMPARE(Describe("Tray", kStapleList).selection, 1);
    QCOMPARE(WidgetOf<QComboBox>("Tray", kStapleList)->currentText(), QStringLiteral("One Corner, Portrait"));
    auto* collate = WidgetOf<QCheckBox>("Tray", kCollate);
    auto* face_up = WidgetOf<QCheckBox>("Tray", kFaceUp);
    QVERIFY(collate->isChecked() && !collate->isEnabled());
    QVERIFY(!face_up->isChecked() && !face_up->isEnabled());
    QCOMPARE(VisiblePicture(), 1112);
    // A disabled check box takes no click.
    gui::QtHands hands(sheet_->window, sheet_->view);
    tarken::host::SheetStep step;
    step.action = tarken::host::StepAction::kClick;
    // Gesture is called directly because Click() demands success, and here the refusal is the
    // expected result.
    QVERIFY(!hands.Gesture(step, {sheet_->driver.FindPage("Tray"), Control("Tray", kCollate), -1}));
    Choose("Tray", kStapleList, 0);
    QVERIFY(collate->isEnabled() && face_up->isEnabled());
    QCOMPARE(VisiblePicture(), 1111);
  }

  void typingEditingAndPasting() {
    BringUp("Info");
    auto* owner = WidgetOf<QLineEdit>("Info", kOwner);
    QTest::mouseClick(owner, Qt::LeftButton);
    QTest::keyClicks(owner, "Anne");
    QCOMPARE(Describe("Info", kOwner).text, std::string("Anne"));
    // Traced key by key: "Anne" loses its last letter to Backspace and becomes "Ann", Home and
    // Delete leave "nn", End and "!" make "nn!". The caret then stands after the third character.
    QTest::keyClick(owner, Qt::Key_Backspace);
    QTest::keyClick(owner, Qt::Key_Home);
    QTest::keyClick(owner, Qt::Key_Delete);
    QTest::keyClick(owner, Qt::Key_End);
    QTest::keyClicks(owner, "!");
    QCOMPARE(Describe("Info", kOwner).text, std::string("nn!"));
    QCOMPARE(owner->text(), QStringLiteral("nn!"));
    QCOMPARE(owner->cursorPosition(), 3);
    // Ctrl+V pastes at the caret, over the selection; a single-line edit takes the first line only.
    QApplication::clipboard()->setText(QStringLiteral("Bob\nSmith"));
    QTest::keySequence(owner, QKeySequence::Paste);
    QCOMPARE(Describe("Info", kOwner).text, std::string("nn!Bob"));
    QTest::keySequence(owner, QKeySequence::SelectAll);
    QTest::keySequence(owner, QKeySequence::Paste);
    QCOMPARE(Describe("Info", kOwner).text, std::string("Bob"));
    // The comment takes line breaks, as CR LF in the tree and one line break on the screen.
    auto* comment = sheet_->view.WidgetOf(Control("Info", kComment));
    QTest::mouseClick(comment, Qt::LeftButton);
    QTest::keyClicks(comment, "a");
    QTest::keyClick(comment, Qt::Key_Return);
    QTest::keyClicks(comment, "b");
    QCOMPARE(Describe("Info", kComment).text, std::string("a\r\nb"));
    // The first Backspace removes the "b" and the second removes CR and LF together. A line break
    // is two characters in the tree but one key press for the user, and a lone CR must not stay
    // behind.
    QTest::keyClick(comment, Qt::Key_Backspace);
    QTest::keyClick(comment, Qt::Key_Backspace);
    QCOMPARE(Describe("Info", kComment).text, std::string("a"));
    // The password shows only its mask.
    auto* password = WidgetOf<QLineEdit>("Info", kPassword);
    QTest::mouseClick(password, Qt::LeftButton);
    QTest::keyClicks(password, "s3cret");
    // A QLineEdit's text() gives what the widget really holds, whatever it draws. Six asterisks
    // for six typed characters show that the widget is never given the password itself.
    QCOMPARE(password->text(), QStringLiteral("******"));
  }

  // Qt's own editing, with the platform deciding what the field holds.
  void textFieldsEditAsDesktopFieldsDo() {
    BringUp("Info");
    auto* owner = WidgetOf<QLineEdit>("Info", kOwner);
    QTest::mouseClick(owner, Qt::LeftButton);
    QTest::keyClicks(owner, "Ann Smith");
    // Shift and the arrows select; what is typed replaces the selection.
    QTest::keyClick(owner, Qt::Key_Home);
    // Three presses from the start select positions 0 to 3, the word "Ann". Typing "Bo" then
    // replaces it and gives "Bo Smith".
    for (int i = 0; i < 3; ++i) QTest::keyClick(owner, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(Describe("Info", kOwner).selection_start, 0);
    QCOMPARE(Describe("Info", kOwner).selection_end, 3);
    QTest::keyClicks(owner, "Bo");
    QCOMPARE(Describe("Info", kOwner).text, std::string("Bo Smith"));
    // Undo and redo.
    QTest::keySequence(owner, QKeySequence::Undo);
    QCOMPARE(Describe("Info", kOwner).text, std::string("Ann Smith"));
    QTest::keySequence(owner, QKeySequence::Redo);
    QCOMPARE(Describe("Info", kOwner).text, std::string("Bo Smith"));
    // A selection made with the mouse, copied and cut.
    const QPoint past_the_end(owner->width() - 3, owner->height() / 2);
    QTest::keyClick(owner, Qt::Key_End);
    // The press lands before the first letter and the release beyond the last, so the drag covers
    // all eight characters of "Bo Smith", whatever the exact width of the letters.
    QTest::mousePress(owner, Qt::LeftButton, Qt::NoModifier, QPoint(2, owner->height() / 2));
    QTest::mouseMove(owner, past_the_end);
    QTest::mouseRelease(owner, Qt::LeftButton, Qt::NoModifier, past_the_end);
    QCOMPARE(Describe("Info", kOwner).selection_start, 0);
    QCOMPARE(Describe("Info", kOwner).selection_end, 8);
    QTest::keySequence(owner, QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Bo Smith"));
    QTest::keySequence(owner, QKeySequence::Cut);
    QCOMPARE(Describe("Info", kOwner).text, std::string());
    // The platform's limit binds Qt's editing: 23 bytes, a character never cut in two.
    QApplication::clipboard()->setText(QStringLiteral("A thirty character long owner."));
    // The first 23 characters of the pasted text are "A thirty character long", one byte each, so
    // the paste is cut there and not refused. The field is then full, and the "!" typed next must
    // not appear in the widget either.
    QTest::keySequence(owner, QKeySequence::Paste);
    QCOMPARE(Describe("Info", kOwner).text, std::string("A thirty character long"));
    QTest::keyClicks(owner, "!");
    QCOMPARE(owner->text(), QStringLiteral("A thirty character long"));
    QTest::keySequence(owner, QKeySequence::SelectAll);
    QTest::keyClick(owner, Qt::Key_Backspace);
    // Each word with its hyphen has nine characters but takes 11 bytes in UTF-8, because two of
    // its letters take two bytes. Two words make 22 bytes, and a further two-byte letter would
    // make 24, so all three are refused whole. The characters are sent as the text of key events.
    for (const QChar character : QString::fromUtf8("\u00c5ngstr\u00f6m-\u00c5ngstr\u00f6m-\u00e9\u00e9\u00e9")) {
      QTest::sendKeyEvent(QTest::Click, owner, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
    // 22 bytes: the next two-byte character would pass the 23.
    QCOMPARE(Describe("Info", kOwner).text, std::string("\u00c5ngstr\u00f6m-\u00c5ngstr\u00f6m-"));
    QCOMPARE(owner->text(), QString::fromStdString(Describe("Info", kOwner).text));
    // Input methods commit their text.
    QInputMethodEvent composed(QStringLiteral("x"), {});
    QTest::keySequence(owner, QKeySequence::SelectAll);
    composed.setCommitString(QStringLiteral("Zo\u00eb"));
    // The event carries both a composition still under way, "x", and a committed text. Only the
    // committed text may reach the tree, and it replaces the selection made just before.
    QApplication::sendEvent(owner, &composed);
    QCOMPARE(Describe("Info", kOwner).text, std::string("Zo\u00eb"));
    QCOMPARE(owner->text(), QStringLiteral("Zo\u00eb"));
  }

  void tabbingFocusesAndSwitchingPagesKeepsThePlatformsFocus() {
    BringUp("Info");
    auto* owner = WidgetOf<QLineEdit>("Info", kOwner);
    QTest::mouseClick(owner, Qt::LeftButton);
    QCOMPARE(platform::FocusedWindow(), Control("Info", kOwner));
    // The next stop is the password, 1026, and not the comment, 1025: Tab follows the places on
    // the screen and not the order of the ids.
    QTest::keyClick(owner, Qt::Key_Tab);
    QCOMPARE(platform::FocusedWindow(), Control("Info", kPassword));
    BringUp("File");
    // The password's page is now behind another, yet the tree still names it as focused. Clicking
    // a tab moves only what Qt shows in front.
    QCOMPARE(platform::FocusedWindow(), Control("Info", kPassword));
  }

  void okStoresAndCancelOrCloseStoresNothing() {
    // The whole record is kept for comparison, not one value, so that a cancelled sheet is shown
    // to have written nothing at all.
    const QByteArray before = StoredRecord(store_path_, "Office");
    Click("File", kPreflightAndHold);
    sheet_->window.close();  // the close box: Cancel
    QVERIFY(!sheet_->driver.is_open());
    QCOMPARE(StoredRecord(store_path_, "Office"), before);
    sheet_.reset();

    sheet_ = std::make_unique<Sheet>(store_path_);
    Click("File", kPreflightAndHold);
    QTest::mouseClick(sheet_->window.cancel_button(), Qt::LeftButton);
    QCOMPARE(StoredRecord(store_path_, "Office"), before);
    sheet_.reset();

    sheet_ = std::make_unique<Sheet>(store_path_);
    // The third sheet starts from the file, so an unchecked button shows that neither the closed
    // nor the cancelled sheet left its choice there.
    QCOMPARE(Describe("File", kPreflightAndHold).checked, 0);
    Click("File", kPreflightAndHold);
    QTest::mouseClick(sheet_->window.ok_button(), Qt::LeftButton);
    QVERIFY(!sheet_->driver.is_open());
    QVERIFY(sheet_->window.isHidden());
    QCOMPARE(StoredWord(store_path_, "Office", "Spool"), QStringLiteral("3 (Preflight)"));
  }

  void widgetsStandWhereTheTemplateSaysInTheScreensFont() {
    const tarken::host::SheetPage& tray = *sheet_->driver.FindPage("Tray");
    const std::optional<platform::DialogTemplate> layout =
        platform::LoadDialogTemplate(sheet_->printer.session().plugin(), MAKEINTRESOURCE(tray.template_id));
    QVERIFY(layout.has_value());
    QWidget* page = sheet_->view.WidgetOf(tray.window);
    const QFontMetrics metrics(page->font());
    // The old platform's base units: the average width of the letters, rounded, and the height.
    const int letters = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Template places count in quarters of the average letter width. Adding 26, half of 52, before
    // the integer division rounds to the nearest pixel: 52 letters that take 400 pixels give 426 /
    // 52 = 8, so one unit is 2 pixels wide.
    const double unit_x = ((letters + 26) / 52) / 4.0;
    // Heights count in eighths of the font's height, so a font 16 pixels high makes one unit 2
    // pixels.
    const double unit_y = metrics.height() / 8.0;
    QCOMPARE(page->font().family(), QStringLiteral("DejaVu Sans"));
    // A pixel or two of rounding either way.
    const auto near = [](int shown, double expected) { return std::abs(shown - expected) <= 2.0; };
    for (const platform::ControlTemplate& control : layout->controls) {
      // The page takes away what this model lacks.
      if (control.id == -1 || GetDlgItem(tray.window, control.id) == 0) continue;
      const QWidget* widget = sheet_->view.WidgetOf(GetDlgItem(tray.window, control.id));
      QVERIFY2(widget != nullptr, std::to_string(control.id).c_str());
      const QRect place = widget->geometry();
      const std::string what = std::to_string(control.id) + " at " + std::to_string(place.x()) + "," +
                               std::to_string(place.y()) + " width " + std::to_string(place.width());
      // Captions are let off the check of their left edge; every other control must begin where
      // the template puts it.
      QVERIFY2(near(place.x(), control.x * unit_x) || qobject_cast<const QLabel*>(widget) != nullptr, what.c_str());
      QVERIFY2(near(place.y(), control.y * unit_y), what.c_str());
      // Captions and check boxes whose text needs more room than the template's box run on past it.
      const bool grows =
          qobject_cast<const QLabel*>(widget) != nullptr ||
          (qobject_cast<const QAbstractButton*>(widget) != nullptr &&
           qobject_cast<const QPushButton*>(widget) == nullptr && place.width() > control.width * unit_x);
      // A caption may have any width, and a check box or radio button may be wider than its box
      // but not narrower. Push buttons get no such allowance, since their width is part of the
      // layout.
      QVERIFY2(near(place.width(), control.width * unit_x) || grows, what.c_str());
    }
  }

  // Tab goes through each page's controls as they stand on the screen, rows top to bottom and left
  // to right, a group box's controls together, a radio group once (on its checked button); the
  // arrows go round a radio group's buttons and never leave it.
  void tabFollowsTheScreenAndArrowsStayInARadioGroup() {
    using Stops = std::map<std::string, std::vector<int>>;
    // For each model, the pages by title and the control ids in the order Tab must reach them. A
    // radio group is listed by its checked button only, so File begins with 1003 and never names
    // 1004 or 1005.
    const std::map<int, Stops> expected = {
        {10,
         {{"File", {1003, 1095, 1088}},
          {"Color", {1027, 1028, 1033, 1034, 1035, 1036, 1103, 1037, 1039, 1064}},
          {"Extras", {1032, 1044, 1105, 1047, 1063, 1101, 1086, 1087, 1088, 1085, 1045, 1106, 1066}},
          {"Tray", {1097, 1033, 1100, 1020, 1098, 1021, 1099, 1022, 1013, 1067}},
          {"Info", {1024, 1026, 1025, 1076, 1065}}}},
        {1,
         {{"Spool Options", {1003, 1088}},
          {"Color", {1027, 1028, 1033, 1034, 1035, 1036, 1037, 1039, 1064}},  // no Press Simulation
          {"Extras", {1042, 1008, 1032, 1044, 1063, 1047, 1049, 1068, 1045, 1085, 1086, 1087, 1066}},
          {"Tray Options", {1018, 1026, 1021, 1022, 1013, 1067}},
          {"Info", {1024, 1026, 1025, 1076, 1065}}}},
        {9,
         {{"Spool Options", {1003, 1088}},
          {"Color", {1027, 1028, 1033, 1034, 1035, 1036, 1037, 1039, 1064}},
          {"Extras", {1032, 1044, 1063, 1047, 1045, 1085, 1086, 1087, 1088, 1066}},
          {"Tray Options", {1033, 1023, 1020, 1021, 1022, 1013, 1067}},
          {"Info", {1024, 1026, 1025, 1076, 1065}}}},
    };
    // The sheet from init() is closed first, because each model's window below has to become the
    // active one to get the keys.
    sheet_.reset();
    auto store = tarken::host::SettingsStore::Open(store_path_);
    for (const auto& [model, pages] : expected) {
      const std::string name = "Model " + std::to_string(model);
      tarken::host::Printer::Add(*store, name, model);
      tarken::host::Printer printer(*store, name);
      tarken::host::SheetDriver driver(printer);
      gui::WindowView view;
      gui::SheetWindow window(printer, driver, view, gui::WindowUse::kScripted);
      window.show();
      window.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&window));
      for (const auto& [title, stops] : pages) {
        const tarken::host::SheetPage* page = driver.FindPage(title);
        QVERIFY2(page != nullptr, title.c_str());
        window.tabs()->setCurrentIndex(window.TabOf(*page));
        // The walk starts on the page's first expected stop, so the loop records that control
        // before it presses Tab for the first time.
        QWidget* first = view.WidgetOf(GetDlgItem(page->window, stops.front()));
        first->setFocus(Qt::TabFocusReason);
        // Round the window once: the page's stops, then the sheet's buttons and tabs, then back.
        std::vector<int> reached;
        // Forty presses are a limit for a focus that never comes back to the start. Focus on the
        // sheet's own buttons or tabs has no control in the tree, so the walk passes over them
        // without recording anything.
        for (int press = 0; press < 40; ++press) {
          const HWND focused = view.WindowOf(QApplication::focusWidget());
          if (focused != 0) {
            // The first control reached again means the round is complete. The test comes before
            // the push, so that the first id is not listed twice. A different control met twice is
            // recorded twice and makes the comparison fail.
            if (!reached.empty() && reached.front() == platform::DescribeWindow(focused)->id) break;
            reached.push_back(platform::DescribeWindow(focused)->id);
          }
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        std::string got;
        for (int id : reached) got += " " + std::to_string(id);
        QVERIFY2(reached == stops, (name + " " + title + ":" + got).c_str());
      }
      window.reject();
    }

    // Down past the last radio button of a group goes round to the first, not on to the page's
    // Defaults, which the template counts in the group; Up goes back round.
    sheet_ = std::make_unique<Sheet>(store_path_);
    BringUp("File");
    // Puts both the check and the focus on the last button of the group, from where Down has to go
    // round to the first.
    Click("File", kPreflightAndHold);
    QTest::keyClick(WidgetOf("File", kPreflightAndHold), Qt::Key_Down);
    QCOMPARE(platform::FocusedWindow(), Control("File", kProcessAndPrint));
    QCOMPARE(Describe("File", kProcessAndPrint).checked, 1);
    QTest::keyClick(WidgetOf("File", kProcessAndPrint), Qt::Key_Up);
    QCOMPARE(platform::FocusedWindow(), Control("File", kPreflightAndHold));
    QCOMPARE(Describe("File", kPreflightAndHold).checked, 1);
  }

  // In a font wider than the one the template was made for, a check box's caption still shows whole.
  void aCaptionWiderThanItsBoxStillShowsWhole() {
    // The numbers after a caption are left, top, width and height in template units. The check box
    // has only 30 units for a long sentence, while the radio button has 60 for one short word.
    constexpr const char* kTemplate =
        "caption \"Wide\"\n"
        "size 120 40\n"
        "checkbox 11 \"A caption far too long for its box\" 4 4 30 10 auto tabstop\n"
        "radio 12 \"Short\" 4 20 60 10 auto tabstop group\n";
    const DLGPROC nothing = [](HWND, UINT, WPARAM, LPARAM) -> BOOL { return FALSE; };
    const HWND dialog = platform::CreateDialogFromText(0, kTemplate, 0, nothing, 0);
    QVERIFY(dialog != 0);
    QWidget window;
    // The dialog is mirrored into a plain widget by the view of the open sheet, so the sheet's
    // tester can compare these controls as well.
    sheet_->view.Mirror(dialog, &window);
    auto* wide = qobject_cast<QCheckBox*>(sheet_->view.WidgetOf(GetDlgItem(dialog, 11)));
    // The ampersand is taken out before measuring because it marks the mnemonic and is not drawn.
    QVERIFY(wide->width() >= QFontMetrics(wide->font()).horizontalAdvance(wide->text().remove(u'&')));
    const HWND fits = GetDlgItem(dialog, 12);  // keeps its box
    // A caption that fits must not widen its control: the width is exactly the tree's rectangle
    // mapped through the scale.
    QCOMPARE(sheet_->view.WidgetOf(fits)->width(),
             sheet_->view.ScaleOf(fits)->Map(platform::DescribeWindow(fits)->rect).width());
    QVERIFY(sheet_->tester.Compare().empty());
    // The dialog is destroyed while the local window that holds its widgets still exists.
    DestroyWindow(dialog);
  }

  void theTesterSeesAWidgetThatDiffers() {
    Click("Tray", kCollate);
    // A tester that heard nothing would find no differences either, so its empty result counts
    // only once it has been told of changes.
    QVERIFY(sheet_->tester.announcements() > 0);
    QVERIFY(sheet_->tester.Compare().empty());
    // Behind the view's back: the widget no longer shows what the tree holds.
    auto* collate = WidgetOf<QCheckBox>("Tray", kCollate);
    collate->setChecked(false);
    const std::vector<std::string> differences = sheet_->tester.Compare();
    // Exactly one, so the tester names the control that differs and draws in none of the others.
    QCOMPARE(differences.size(), std::size_t{1});
    QVERIFY2(differences[0].find("check shows 0, the tree holds 1") != std::string::npos, differences[0].c_str());
    // Puts the widget back in step with the tree, so that later comparisons find nothing.
    collate->setChecked(true);
  }

  void controlsMadeAndDestroyedLaterComeAndGo() {
    const HWND info = sheet_->driver.FindPage("Info")->window;
    const HWND spin = CreateUpDownControl(info, 4000, 10, 10, 12, 20, 99, 0, 5);
    QVERIFY(spin != 0);
    QWidget* arrows = sheet_->view.WidgetOf(spin);
    QVERIFY(arrows != nullptr);
    QCOMPARE(arrows->parentWidget(), sheet_->view.WidgetOf(info));
    // The position is changed in the tree and read back from the widget's side, which shows that a
    // control made after the sheet opened is followed like the others.
    SendMessage(spin, UDM_SETPOS, 0, 42);
    QCOMPARE(gui::MirrorOf(arrows)->Read().spin_position, 42);
    QVERIFY(DestroyWindow(spin));
    // The view forgets the handle at once, but the widget itself is only hidden by then and not
    // yet deleted, which is why the next check can still ask it.
    QCOMPARE(sheet_->view.WidgetOf(spin), nullptr);
    QVERIFY(arrows->isHidden());
    QVERIFY(sheet_->tester.Compare().empty());
  }

  void aStoreThatRefusesTheApplyIsReported() {
    if (!tarken::host::testing::SqliteShell::Available()) QSKIP("needs the sqlite3 shell");
    sheet_.reset();
    sheet_ = std::make_unique<Sheet>(store_path_, std::chrono::milliseconds(50));
    const QByteArray before = StoredRecord(store_path_, "Office");
    Click("File", kPreflightAndHold);
    tarken::host::testing::SqliteShell other_process(store_path_);
    // BEGIN IMMEDIATE takes SQLite's write lock without writing anything, so the sheet can still
    // read the store but cannot store into it.
    other_process.Run("BEGIN IMMEDIATE;");
    gui::QtHands hands(sheet_->window, sheet_->view);
    // Through QtHands the failed store comes back to the caller as an exception, which lets the
    // test name its type.
    QVERIFY_THROWS_EXCEPTION(tarken::host::StoreError, hands.Press(tarken::host::StepAction::kApply));
    // Still changed, so that Apply can be pressed again.
    QVERIFY(sheet_->window.apply_button()->isEnabled());
    // The lock is given up before the record is compared, and nothing was changed under it, so any
    // difference would come from the sheet.
    other_process.Run("ROLLBACK;");
    QCOMPARE(other_process.Finish(), 0);
    QCOMPARE(StoredRecord(store_path_, "Office"), before);
  }

  void listenersEndWithTheirSubscriptionAlsoDuringAnAnnouncement() {
    int first_calls = 0, second_calls = 0;
    // Declared before the first subscription because that listener captures it by reference, but
    // filled only after it, so that it stands second in the order of calls.
    gui::WindowView::Subscription second;
    gui::WindowView::Subscription first = sheet_->view.Subscribe([&](HWND, platform::WindowChange) {
      ++first_calls;
      second.reset();  // the listener after this one, during the announcement
    });
    second = sheet_->view.Subscribe([&](HWND, platform::WindowChange) { ++second_calls; });
    Click("Tray", kCollate);
    QVERIFY(first_calls > 0);
    // The second listener was subscribed when the announcement began and ended before its turn
    // came. A count of 0 shows that it is not called from a list gathered beforehand.
    QCOMPARE(second_calls, 0);
    // Assigning an empty subscription ends the one held. The count is noted afterwards, and a
    // further click must leave it alone.
    first = gui::WindowView::Subscription();
    const int told = first_calls;
    Click("Tray", kCollate);
    QCOMPARE(first_calls, told);
  }

  void theWindowShowsWhatAnotherProgramStored() {
    sheet_.reset();
    sheet_ = std::make_unique<Sheet>(store_path_, tarken::host::kStoreBusyTimeout, gui::WindowUse::kOnScreen);
    SetInOtherProgram("Collate=on");
    BringUp("Tray");
    // The press finds the record changed and is spent on showing it: the user changes what is stored.
    QTest::mouseClick(WidgetOf("Tray", kCollate), Qt::LeftButton);
    // Collate was off on the page and on in the store. Had the press also toggled the box after
    // the refresh, it would be off again, so a 1 shows that the press did nothing else.
    QCOMPARE(Describe("Tray", kCollate).checked, 1);
    QVERIFY(WidgetOf<QCheckBox>("Tray", kCollate)->isChecked());
    QCOMPARE(sheet_->window.tabs()->tabText(sheet_->window.tabs()->currentIndex()), QStringLiteral("Tray"));
    QVERIFY(!sheet_->window.apply_button()->isEnabled());
    QVERIFY2(!sheet_->window.FollowStore(), "nothing changed since");
  }

  void changesHereAndElsewhereAreBothKeptOrTheStoredOnesShown() {
    // Kept: OK stores the spool choice made here over the other program's changes.
    Click("File", kPreflightAndHold);
    SetInOtherProgram("Collate=on");
    {
      Answering answering(QStringLiteral("&Keep My Changes"));
      QVERIFY(!sheet_->window.FollowStore());
      // The second call finds the same foreign change, to which the user has already answered. It
      // returns false without asking, and the count stays at 1.
      QVERIFY(!sheet_->window.FollowStore());
      QCOMPARE(answering.asked, 1);
    }
    QCOMPARE(Describe("File", kPreflightAndHold).checked, 1);
    // Apply writes only what was changed here. The page still shows Collate off, yet the stored
    // value remains the other program's "on", as the two checks below show.
    QTest::mouseClick(sheet_->window.apply_button(), Qt::LeftButton);
    QCOMPARE(StoredWord(store_path_, "Office", "Spool"), QStringLiteral("3 (Preflight)"));
    QCOMPARE(StoredWord(store_path_, "Office", "Collate"), QStringLiteral("1 (True)"));

    // The pages still show Collate off. Shown: they are made afresh on the stored record, and the
    // change here is dropped.
    Click("File", kProcessAndHold);
    {
      Answering answering(QStringLiteral("&Show Stored Settings"));
      // True means that the pages were made afresh. They now show Preflight, which is stored, and
      // not Process and Hold, which was clicked just before.
      QVERIFY(sheet_->window.FollowStore());
      QCOMPARE(answering.asked, 1);
    }
    QCOMPARE(Describe("File", kPreflightAndHold).checked, 1);
    QCOMPARE(Describe("Tray", kCollate).checked, 1);
    QVERIFY(!sheet_->window.apply_button()->isEnabled());
    QCOMPARE(StoredWord(store_path_, "Office", "Spool"), QStringLiteral("3 (Preflight)"));
  }

  // The window asks about another program's change only when it has a real change of its own: a
  // list that takes the focus marks the sheet changed, and Apply lights up as the pages say, but
  // an Apply would store nothing that differs. Enter in the question keeps the user's work.
  void questionsComeOnlyOfRealChanges() {
    sheet_.reset();
    sheet_ = std::make_unique<Sheet>(store_path_, tarken::host::kStoreBusyTimeout, gui::WindowUse::kOnScreen);
    BringUp("Color");
    WidgetOf("Color", 1027)->setFocus(Qt::TabFocusReason);
    // Walks the focus through the page's lists with Tab alone. No choice is altered, yet the
    // driver reports a change afterwards, which is the state this test needs.
    for (int press = 0; press < 12; ++press) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY2(sheet_->driver.changed(), "the lists took the focus");
    QVERIFY(sheet_->window.apply_button()->isEnabled());
    SetInOtherProgram("Collate=on");
    {
      Answering enter(QString{});
      QVERIFY2(sheet_->window.FollowStore(), "shown afresh");
      QCOMPARE(enter.asked, 0);
    }
    QCOMPARE(Describe("Tray", kCollate).checked, 1);
    QVERIFY(!sheet_->window.apply_button()->isEnabled());

    // The same change made here and elsewhere (the button holds the job with its raster kept):
    // nothing to ask either.
    Click("File", kPreflightAndHold);
    SetInOtherProgram("Spool=Preflight");
    // The click on Preflight and Hold stands for two stored values, so both are set by the other
    // program. With only one of them the records would still differ and the question would be due.
    SetInOtherProgram("RasterHandling=SaveRaster");
    {
      Answering enter(QString{});
      QVERIFY(sheet_->window.FollowStore());
      QCOMPARE(enter.asked, 0);
    }
    QCOMPARE(Describe("File", kPreflightAndHold).checked, 1);

    // A real change: asked, and Enter keeps it; every button has a mnemonic.
    Click("File", kProcessAndHold);
    SetInOtherProgram("Collate=off");
    {
      Answering enter(QString{});
      // False, because the user's work was kept and the pages stay as they are. The Apply below
      // then stores the spool choice next to the other program's Collate.
      QVERIFY(!sheet_->window.FollowStore());
      QCOMPARE(enter.asked, 1);
      QCOMPARE(enter.answered, QStringLiteral("&Keep My Changes"));
      for (const QString& button : enter.buttons) QVERIFY2(gui::HasMnemonic(button), qPrintable(button));
    }
    QCOMPARE(Describe("File", kProcessAndHold).checked, 1);
    QTest::mouseClick(sheet_->window.apply_button(), Qt::LeftButton);
    QCOMPARE(StoredWord(store_path_, "Office", "Spool"), QStringLiteral("4 (RipOnly)"));
    QCOMPARE(StoredWord(store_path_, "Office", "Collate"), QStringLiteral("0 (False)"));
  }

  void twoWindowsOnOnePrinterKeepBothChanges() {
    // A second full sheet on the same file, with its own store connection, as if the user had
    // opened the window twice.
    Sheet second(store_path_);
    Click("File", kPreflightAndHold);
    gui::QtHands hands(second.window, second.view);
    tarken::host::SheetStep click;
    click.action = tarken::host::StepAction::kClick;
    const tarken::host::SheetPage* tray = second.driver.FindPage("Tray");
    QVERIFY(hands.Gesture(click, {tray, GetDlgItem(tray->window, kCollate), -1}));
    hands.Press(tarken::host::StepAction::kApply);
    // The first sheet was opened before the second one stored Collate. Its OK must add its own
    // spool choice to the record as it now is, and not write back the older Collate that it read.
    QTest::mouseClick(sheet_->window.ok_button(), Qt::LeftButton);
    QCOMPARE(StoredWord(store_path_, "Office", "Spool"), QStringLiteral("3 (Preflight)"));
    QCOMPARE(StoredWord(store_path_, "Office", "Collate"), QStringLiteral("1 (True)"));
    // cleanup() looks only at sheet_, so the second sheet's tester has to be asked here.
    const std::vector<std::string> differences = second.tester.differences();
    QVERIFY2(differences.empty(), differences.empty() ? "" : differences.front().c_str());
  }

  void aPrinterRemovedMeanwhileIsSaidAndStoresNothing() {
    Click("File", kPreflightAndHold);
    const test_support::ProgramResult removed =
        test_support::RunProgram(test_support::TarkenPath(), {"--store", store_path_, "printers", "remove", "Office"});
    QVERIFY2(removed.exit_code == 0, removed.err.c_str());
    gui::QtHands hands(sheet_->window, sheet_->view);
    QVERIFY_THROWS_EXCEPTION(tarken::host::PrinterNotInstalled, hands.Press(tarken::host::StepAction::kApply));
    // The sheet stays open and visible so that the user can read why nothing was stored. OK and
    // Apply are disabled, since there is no printer left to store for.
    QVERIFY(sheet_->driver.is_open());
    QVERIFY(!sheet_->window.isHidden());
    QVERIFY(!sheet_->window.apply_button()->isEnabled());
    QVERIFY(!sheet_->window.ok_button()->isEnabled());
    QVERIFY(sheet_->window.notice()->isVisibleTo(&sheet_->window));
    QVERIFY(sheet_->window.notice()->text().contains("was removed from the settings store"));
    // The failed Apply must not bring the printer back: neither its entry nor any value of it may
    // appear in the store.
    QVERIFY(!sheet_->store->FindPrinter("Office").has_value());
    QVERIFY(sheet_->store->ReadValues("Office").values.empty());
  }

  void aModelWithoutSomePagesSaysWhichItLacks() {
    QVERIFY(sheet_->window.notice()->isHidden());
    QCOMPARE(gui::LeftOutNotice({}), QString());
    // Two entries give "2 more pages". The one with a template number is named by it, and the one
    // whose number is 0 is counted as "one without a template".
    const QString notice =
        gui::LeftOutNotice({{2, 113, "the plug-in holds no template 113"}, {3, 0, "it chooses no template"}});
    QCOMPARE(notice,
             QStringLiteral("This model's driver names 2 more pages that it does not contain (template 113, one "
                            "without a template): the sheet shows the pages it has."));
  }

  // On every model's pages: each control that takes input is a tab stop, a radio group one stop on
  // its checked button; the mnemonics of a page and of the sheet's buttons are unique.
  void everyControlIsReachedByTabAndMnemonicsAreUniquePerPage() {
    sheet_.reset();
    auto store = tarken::host::SettingsStore::Open(store_path_);
    for (int model = 1; model <= 11; ++model) {
      ModelWindow opened(*store, model);
      const std::string& name = opened.name;
      gui::WindowView& view = opened.view;
      for (const tarken::host::SheetPage& page : opened.driver.pages()) {
        // The letters of the sheet's buttons are taken from the start, as those buttons are
        // present beside every page.
        QString letters = QStringLiteral("aop");  // Apply, About, Printer
        std::map<int, int> stops_in_group;        // first radio of a group -> its tab stops
        std::vector<std::pair<std::string, QString>> without_mnemonic;
        int group = 0;
        for (const HWND control : platform::ChildWindows(page.window)) {
          const platform::WindowInfo info = *platform::DescribeWindow(control);
          QWidget* widget = view.WidgetOf(control);
          const std::string what = name + " " + page.title + " " + std::to_string(info.id) + " " + info.caption;
          // The group style marks the first control of a group, and the controls after it belong
          // to it until the next mark. This comes before the check for a missing widget, so that
          // such a control still begins its group.
          if ((info.style & platform::kStyleGroup) != 0) group = info.id;
          if (widget == nullptr) continue;
          const QString shown = gui::MirrorOf(widget)->Read().caption;
          const QString text = qobject_cast<QLabel*>(widget)            ? qobject_cast<QLabel*>(widget)->text()
                               : qobject_cast<QAbstractButton*>(widget) ? qobject_cast<QAbstractButton*>(widget)->text()
                                                                        : QString();
          // Two ampersands in a row stand for one that is drawn, so both are skipped. In "R&&D
          // &Press" only the "p" is recorded. Stopping one short of the end keeps the look at the
          // next character within the text.
          for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != u'&') continue;
            if (text[i + 1] != u'&') {
              QVERIFY2(!letters.contains(text[i + 1].toLower()), (what + ": mnemonic used twice").c_str());
              letters += text[i + 1].toLower();
            }
            ++i;
          }
          QCOMPARE(shown, QString::fromStdString(info.caption));  // the tree's caption as it is
          // A button, or a caption that moves the focus to its field, has a mnemonic unless every
          // letter of it is taken (or the page hides it: the model lacks it).
          auto* label = qobject_cast<QLabel*>(widget);
          // A caption without a field of its own is plain text, so it needs no mnemonic.
          const bool named = (label != nullptr && label->buddy() != nullptr) || qobject_cast<QAbstractButton*>(widget);
          if (named && info.visible) {
            if (!gui::HasMnemonic(text)) without_mnemonic.push_back({what, shown});
          }
          const bool takes_input = platform::IsButtonKind(info.kind) || info.kind == platform::WindowKind::kEdit ||
                                   info.kind == platform::WindowKind::kCombo;
          // Hidden and disabled controls cannot be reached by Tab, so nothing is asked of their
          // focus policy.
          if (!takes_input || !info.visible || !info.enabled) continue;
          if (info.kind == platform::WindowKind::kRadio) {
            const bool stop = widget->focusPolicy() == Qt::StrongFocus;
            // The entry is made even when nothing is added. A group without any tab stop therefore
            // stays in the map with 0 and fails the check for exactly 1 below.
            stops_in_group[group] += stop ? 1 : 0;
            if (info.checked != 0) QVERIFY2(stop, (what + ": the checked radio button is no tab stop").c_str());
          } else {
            QVERIFY2(widget->focusPolicy() == Qt::StrongFocus, (what + ": no tab stop").c_str());
          }
        }
        // Done after the page's controls have all been seen, since a letter may be taken by a
        // control further down. Each letter or digit of such a caption has to be in use already,
        // which proves that no mnemonic was free.
        for (const auto& [what, caption] : without_mnemonic) {
          for (const QChar letter : caption) {
            QVERIFY2(!letter.isLetterOrNumber() || letters.contains(letter.toLower()), what.c_str());
          }
        }
        for (const auto& [first, stops] : stops_in_group) {
          QVERIFY2(stops == 1, (name + " " + page.title + " group " + std::to_string(first)).c_str());
        }
      }
    }
  }

  // Every page of every model as assistive technology reads it, through Qt's accessibility
  // interfaces: each control's role and name, and the caption that labels each field.
  void theAccessibleTreeNamesEveryControl() {
    sheet_.reset();
    // A control of a kind not listed here makes at() throw, so a new kind cannot pass unchecked.
    const std::map<platform::WindowKind, QAccessible::Role> roles = {
        {platform::WindowKind::kPush, QAccessible::Button},
        {platform::WindowKind::kCheckbox, QAccessible::CheckBox},
        {platform::WindowKind::kRadio, QAccessible::RadioButton},
        {platform::WindowKind::kGroupBox, QAccessible::Grouping},
        {platform::WindowKind::kStatic, QAccessible::StaticText},
        {platform::WindowKind::kIcon, QAccessible::Graphic},
        {platform::WindowKind::kEdit, QAccessible::EditableText},
        {platform::WindowKind::kCombo, QAccessible::ComboBox},
    };
    // What labels each field: model and page, then control id and caption.
    using Labels = std::map<int, QString>;
    // Filled while the windows are open and compared at the end, because each model's window is
    // gone after its turn.
    std::map<std::pair<int, std::string>, Labels> labelled;
    auto store = tarken::host::SettingsStore::Open(store_path_);
    for (int model = 1; model <= 11; ++model) {
      ModelWindow opened(*store, model);
      const std::string& name = opened.name;
      gui::WindowView& view = opened.view;
      for (const tarken::host::SheetPage& page : opened.driver.pages()) {
        Labels& labels = labelled[{model, page.title}];
        for (const HWND control : platform::ChildWindows(page.window)) {
          const platform::WindowInfo info = *platform::DescribeWindow(control);
          const std::string what = name + " " + page.title + " " + std::to_string(info.id) + " " + info.caption;
          QWidget* widget = view.WidgetOf(control);
          QVERIFY2(widget != nullptr, what.c_str());
          QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
          QVERIFY2(accessible != nullptr, what.c_str());
          QVERIFY2(accessible->role() == roles.at(info.kind),
                   (what + ": role " + std::to_string(accessible->role())).c_str());
          if (platform::IsButtonKind(info.kind)) {
            QCOMPARE(accessible->text(QAccessible::Name), QString::fromStdString(info.caption));
          }
          if (info.kind == platform::WindowKind::kEdit) {
            QCOMPARE(accessible->state().passwordEdit, (info.style & platform::kStylePassword) != 0);
          }
          if (info.kind != platform::WindowKind::kEdit && info.kind != platform::WindowKind::kCombo) continue;
          // One caption labels the field, and an edit is named by it; a list is named by its value,
          // as Qt names lists for the desktop's screen reader.
          const auto relations = accessible->relations(QAccessible::Label);
          // Exactly one: with none the field would be read out without a name, and with two it
          // would be unclear which caption belongs to it.
          QVERIFY2(relations.size() == 1, (what + ": labelled by " + std::to_string(relations.size())).c_str());
          QString caption = relations.front().first->text(QAccessible::Name);
          // The caption on the screen may end in a colon, as in "Owner:", which is no part of the
          // name.
          if (caption.endsWith(u':')) caption.chop(1);
          QVERIFY2(!caption.isEmpty(), what.c_str());
          if (info.kind == platform::WindowKind::kEdit) QCOMPARE(accessible->text(QAccessible::Name), caption);
          labels[info.id] = caption;
        }
      }
    }
    const std::map<std::pair<int, std::string>, Labels> expected = {
        {{10, "File"}, {{kImageFileList, "Image File Handling"}}},
        {{10, "Color"}, {{1034, "Rendering Style"}, {1035, "Gamma"}, {1036, "Whitepoint"}, {1058, "Press Profile"}}},
        {{10, "Extras"}, {{1032, "Separations"}, {1093, "DPI"}}},
        {{10, "Tray"}, {{1033, "Output"}, {1097, "Duplex"}, {kStapleList, "Staple"}}},
        {{10, "Info"},
         {{kOwner, "Owner"}, {kPassword, "Password"}, {kComment, "Comment"}, {kAccountNumber, "Account Number"}}},
        {{1, "Extras"}, {{1032, "Separations"}, {1093, "DPI"}, {1068, "Sharpness"}}},
        {{9, "Tray Options"}, {{1033, "Output"}}},
    };
    // Only the pages listed are compared, but each of those in full: a further labelled field on
    // one of them fails the test as a missing one does.
    for (const auto& [page, labels] : expected) {
      QVERIFY2(labelled.at(page) == labels, (std::to_string(page.first) + " " + page.second).c_str());
    }
  }

  // A caption's mnemonic moves the focus to the field it names, wherever the template lists the two.
  void everyCaptionsMnemonicFocusesItsField() {
    Click("Extras", 1047);  // Save As TIFF: the DPI list takes input
    Click("Color", 1037);   // CMYK Press Color Correction: the Press Profile list
    std::map<std::string, QString> captions;
    for (const tarken::host::SheetPage& page : sheet_->driver.pages()) {
      BringUp(page.title.c_str());
      for (const HWND control : platform::ChildWindows(page.window)) {
        auto* label = qobject_cast<QLabel*>(sheet_->view.WidgetOf(control));
        if (label == nullptr || label->buddy() == nullptr) continue;
        const HWND field = sheet_->view.WindowOf(label->buddy());
        const QString caption = gui::MirrorOf(label)->Read().caption;
        const qsizetype mark = label->text().indexOf(u'&');
        QVERIFY2(mark >= 0 && mark + 1 < label->text().size(), qPrintable(caption + " has no mnemonic"));
        const QChar letter = label->text()[mark + 1].toUpper();
        // Qt's key codes for the letters A to Z equal their capital letters' character codes, so
        // the capital can be cast to a key. The key goes to the window and not to the field, as
        // the field must be found by the mnemonic alone.
        QTest::keyClick(&sheet_->window, static_cast<Qt::Key>(letter.unicode()), Qt::AltModifier);
        QVERIFY2(platform::FocusedWindow() == field, qPrintable(caption + ": Alt+" + letter));
        // The key joins page and control id, as in "Color 1034". The whole map is compared at the
        // end, so a caption that lost its link to a field, and was skipped above, is noticed.
        captions[page.title + " " + std::to_string(platform::DescribeWindow(field)->id)] = caption;
      }
    }
    const std::map<std::string, QString> expected = {
        {"Color 1034", "Rendering Style:"}, {"Color 1035", "Gamma:"},
        {"Color 1036", "Whitepoint:"},      {"Color 1058", "Press Profile:"},
        {"Extras 1032", "Separations:"},    {"Extras 1093", "DPI"},
        {"Tray 1033", "Output:"},           {"Tray 1097", "Duplex:"},
        {"Tray 1100", "Staple:"},           {"Info 1024", "Owner:"},
        {"Info 1026", "Password:"},         {"Info 1025", "Comment:"},
        {"Info 1076", "Account Number:"},
    };
    QVERIFY(captions == expected);
  }

  void thePrinterChooserSwitchesAndAsksWhatBecomesOfChanges() {
    tarken::host::Printer::Add(*sheet_->store, "Second", 5);
    gui::SheetWindow& window = sheet_->window;
    window.OfferPrinters(tarken::host::Printer::List(*sheet_->store));
    QComboBox* chooser = window.printer_chooser();
    QVERIFY(chooser->isVisibleTo(&window));
    QCOMPARE(chooser->count(), 2);
    QCOMPARE(chooser->currentText(), QStringLiteral("Office (model 10)"));
    QCOMPARE(chooser->itemText(1), QStringLiteral("Second (model 5)"));
    // Setting the index in code does not emit activated(), which Qt keeps for choices made by the
    // user, so it is emitted by hand. The chooser is captured by reference because it is replaced
    // each time a new sheet is built below.
    const auto choose_second = [&chooser] {
      chooser->setCurrentIndex(1);
      emit chooser->activated(1);
    };

    Click("File", kPreflightAndHold);
    {
      Answering answering(QStringLiteral("&Cancel"));
      choose_second();
      QCOMPARE(answering.asked, 1);
    }
    // After Cancel the list goes back to "Office", so it does not name a printer whose sheet is
    // not shown. The sheet stays open with its change.
    QCOMPARE(chooser->currentIndex(), 0);
    QVERIFY(!window.chosen_printer().has_value());
    QVERIFY(sheet_->driver.is_open() && sheet_->driver.changed());
    {
      Answering answering(QStringLiteral("&Apply"));
      choose_second();
      QCOMPARE(answering.asked, 1);
    }
    QCOMPARE(window.chosen_printer(), std::optional<std::string>("Second"));
    // Once the change is stored, the sheet ends and leaves the chosen name behind for the caller
    // to open next.
    QVERIFY(!sheet_->driver.is_open());
    QCOMPARE(StoredWord(store_path_, "Office", "Spool"), QStringLiteral("3 (Preflight)"));

    // Dropped; and with nothing changed, nothing is asked.
    for (const bool changed : {true, false}) {
      sheet_.reset();
      sheet_ = std::make_unique<Sheet>(store_path_);
      sheet_->window.OfferPrinters(tarken::host::Printer::List(*sheet_->store));
      chooser = sheet_->window.printer_chooser();
      if (changed) Click("File", kProcessAndHold);
      Answering answering(QStringLiteral("&Discard"));
      choose_second();
      // The first round has a change and is asked once; the second has none and must not be asked.
      // Both leave the stored Preflight of the earlier Apply in place.
      QCOMPARE(answering.asked, changed ? 1 : 0);
      QCOMPARE(sheet_->window.chosen_printer(), std::optional<std::string>("Second"));
      QCOMPARE(StoredWord(store_path_, "Office", "Spool"), QStringLiteral("3 (Preflight)"));
    }
    // Enter applies; every button has a mnemonic.
    sheet_.reset();
    sheet_ = std::make_unique<Sheet>(store_path_);
    sheet_->window.OfferPrinters(tarken::host::Printer::List(*sheet_->store));
    chooser = sheet_->window.printer_chooser();
    Click("File", kProcessAndHold);
    {
      Answering enter(QString{});
      choose_second();
      QCOMPARE(enter.asked, 1);
      QCOMPARE(enter.answered, QStringLiteral("&Apply"));
      for (const QString& button : enter.buttons) QVERIFY2(gui::HasMnemonic(button), qPrintable(button));
    }
    QCOMPARE(StoredWord(store_path_, "Office", "Spool"), QStringLiteral("4 (RipOnly)"));
    // A list that only took the focus: nothing to ask.
    sheet_.reset();
    sheet_ = std::make_unique<Sheet>(store_path_);
    sheet_->window.OfferPrinters(tarken::host::Printer::List(*sheet_->store));
    chooser = sheet_->window.printer_chooser();
    BringUp("Color");
    WidgetOf("Color", 1034)->setFocus(Qt::TabFocusReason);  // the Rendering Style list
    QVERIFY(sheet_->driver.changed());
    {
      Answering enter(QString{});
      choose_second();
      // The sheet says that it is changed, but the record it would store is the same, so the
      // switch goes ahead without a question.
      QCOMPARE(enter.asked, 0);
    }
    QCOMPARE(sheet_->window.chosen_printer(), std::optional<std::string>("Second"));
  }

  void theLastPrinterIsRememberedUnlessOneIsNamed() {
    // Both variables are kept so that they can be put back at the end; the other tests run in the
    // same process.
    const QByteArray config = qgetenv("XDG_CONFIG_HOME"), printer = qgetenv("PRINTER");
    // Points the settings into the test's folder, so that the user's own remembered printer is
    // neither read nor overwritten.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder_.path() + "/config"));
    // A set PRINTER counts as naming a printer, as the end of this test shows, and would make the
    // cases that expect false come out true.
    qunsetenv("PRINTER");
    QCOMPARE(gui::RememberedPrinter(), std::nullopt);
    gui::RememberPrinter("Second Floor");
    QCOMPARE(gui::PrinterMemoryPath(), folder_.path() + "/config/tarken/tarken-properties.conf");
    QCOMPARE(gui::RememberedPrinter(), std::optional<std::string>("Second Floor"));
    gui::RememberPrinter("Office");
    QCOMPARE(gui::RememberedPrinter(), std::optional<std::string>("Office"));
    // The window's size beside it; each keeps the other.
    QCOMPARE(gui::RememberedSize(), std::nullopt);
    gui::RememberSize(QSize(900, 700));
    QCOMPARE(gui::RememberedSize(), std::optional<QSize>(QSize(900, 700)));
    QCOMPARE(gui::RememberedPrinter(), std::optional<std::string>("Office"));
    gui::RememberPrinter("Second Floor");
    QCOMPARE(gui::RememberedSize(), std::optional<QSize>(QSize(900, 700)));
    // The size does not parse and counts as none, while the printer on the line before it is still
    // read. One damaged entry does not cost the other.
    std::ofstream(gui::PrinterMemoryPath()) << "printer=Office\nsize=12 by 5\n";
    QCOMPARE(gui::RememberedSize(), std::nullopt);
    QCOMPARE(gui::RememberedPrinter(), std::optional<std::string>("Office"));

    struct Case {
      std::vector<const char*> words;
      bool names;
    };
    // The printer can be named in a short or a long form, with its value attached or apart. After
    // "--" the words are no longer options, so the "-d" there names nothing.
    const Case cases[] = {{{}, false},
                          {{"-d", "X"}, true},
                          {{"-dX"}, true},
                          {{"--printer", "X"}, true},
                          {{"--printer=X"}, true},
                          {{"--store", "s.db"}, false},
                          {{"--", "-d", "X"}, false}};
    for (const Case& one : cases) {
      // The first word is the program's name, as in main(). The casts only meet main()'s argument
      // type.
      std::vector<char*> argv{const_cast<char*>("tarken-properties")};
      for (const char* word : one.words) argv.push_back(const_cast<char*>(word));
      QCOMPARE(gui::NamesAPrinter(static_cast<int>(argv.size()), argv.data()), one.names);
    }
    qputenv("PRINTER", "Office");
    std::vector<char*> bare{const_cast<char*>("tarken-properties")};
    QVERIFY(gui::NamesAPrinter(1, bare.data()));

    // Qt returns a null array for a variable that was not set and an empty one for a variable set
    // to nothing. Testing for null keeps the two apart when they are put back.
    if (printer.isNull())
      qunsetenv("PRINTER");
    else
      qputenv("PRINTER", printer);
    if (config.isNull())
      qunsetenv("XDG_CONFIG_HOME");
    else
      qputenv("XDG_CONFIG_HOME", config);
  }

  void theInfoFieldsAreNamedByTheirCaptions() {
    const std::pair<int, const char*> fields[] = {
        {kOwner, "Owner"}, {kPassword, "Password"}, {kComment, "Comment"}, {kAccountNumber, "Account Number"}};
    // The names come without the colon that the captions show on the screen.
    for (const auto& [id, name] : fields) QCOMPARE(WidgetOf("Info", id)->accessibleName(), QString::fromUtf8(name));
    QVERIFY2(WidgetOf("File", kProcessAndHold)->accessibleName().isEmpty(), "a button is named by its own text");
  }

  // 200 % on a 1280 x 800 screen leaves 640 x 400 of the screen's own pixels, less a panel.
  void theWindowFitsASmallScreenAndItsButtonsShow() {
    gui::SheetWindow& window = sheet_->window;
    const QRect small(0, 0, 640, 370);
    window.FitTo(small);
    window.adjustSize();
    // With a height of 370 the window itself may be at most 331 pixels high: 331 + 40 is 371, the
    // limit with its one pixel of tolerance.
    QVERIFY2(window.height() + 40 <= small.height() + 1, std::to_string(window.height()).c_str());
    QVERIFY(window.width() <= small.width());
    for (QPushButton* button : {window.ok_button(), window.cancel_button(), window.apply_button()}) {
      // The button's place is mapped to the window's coordinates first, since its own geometry
      // counts from its parent.
      QVERIFY(window.rect().contains(QRect(button->mapTo(&window, QPoint(0, 0)), button->size())));
    }
    // The pages scroll: their whole size is kept, and the Tray page's controls can be reached.
    auto* scroll = window.findChild<QScrollArea*>();
    QVERIFY(scroll != nullptr);
    QApplication::processEvents();
    // The tabs keep their full height and stick out of the viewport, so the pages are scrolled and
    // not squeezed.
    QVERIFY(window.tabs()->height() > scroll->viewport()->height());
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
    // The click has to work while the page is larger than the room for it, which shows that
    // controls below the edge can still be reached.
    Click("Tray", kCollate);
    QCOMPARE(Describe("Tray", kCollate).checked, 1);
    // On a large screen nothing scrolls.
    window.FitTo(QRect(0, 0, 2560, 1600));
    window.adjustSize();
    QApplication::processEvents();
    // A maximum of 0 means that there is nowhere to scroll to, and the viewport has grown to just
    // the size of the tabs.
    QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
    QCOMPARE(scroll->viewport()->size(), window.tabs()->size());
  }

  // Enlarged, the window keeps the pages at their size, centred; it is never smaller than the size
  // that shows them whole, and a size taken from before is kept within that and the screen.
  void theWindowCanBeEnlargedAndThePagesStayCentred() {
    gui::SheetWindow& window = sheet_->window;
    QApplication::processEvents();
    const QSize least = window.size();
    const QSize pages = window.tabs()->size();
    QCOMPARE(window.minimumSizeHint(), least);
    window.resize(least + QSize(200, 120));
    QApplication::processEvents();
    QCOMPARE(window.size(), least + QSize(200, 120));
    QCOMPARE(window.tabs()->size(), pages);
    const QRect shown(window.tabs()->mapTo(&window, QPoint(0, 0)), pages);
    auto* scroll = window.findChild<QScrollArea*>();
    const QRect room(scroll->viewport()->mapTo(&window, QPoint(0, 0)), scroll->viewport()->size());
    // One pixel is allowed because an odd amount of spare room cannot be split into equal halves.
    QVERIFY(std::abs(shown.center().x() - room.center().x()) <= 1);
    QVERIFY(std::abs(shown.center().y() - room.center().y()) <= 1);
    window.TakeSize(QSize(10, 10));
    // A size of 10 by 10 is raised to the least size that shows the pages whole.
    QCOMPARE(window.size(), least);
    window.TakeSize(QSize(100000, 100000));
    // The screen's free area limits a size that is too large, unless the least size is larger
    // still, which then wins.
    QCOMPARE(window.size(), window.screen()->availableGeometry().size().expandedTo(least));
  }

  void enterInAFieldIsTheSheetsAndOnAPushButtonPressesIt() {
    BringUp("Info");
    auto* owner = WidgetOf<QLineEdit>("Info", kOwner);
    QTest::mouseClick(owner, Qt::LeftButton);
    QTest::keyClicks(owner, "Ann");
    QTest::keyClick(owner, Qt::Key_Return);  // OK
    QVERIFY(!sheet_->driver.is_open());
    // Enter in the field closed the sheet and stored the owner, so it acted as OK and not as a key
    // for the field.
    QCOMPARE(StoredWord(store_path_, "Office", "DocOwner"), QStringLiteral("\"Ann\""));
    sheet_.reset();

    sheet_ = std::make_unique<Sheet>(store_path_);
    BringUp("Info");
    QWidget* defaults = WidgetOf("Info", kInfoDefaults);
    defaults->setFocus(Qt::TabFocusReason);
    QTest::keyClick(defaults, Qt::Key_Return);
    QVERIFY(sheet_->driver.is_open());
    // This sheet was opened with the stored owner "Ann", so an empty field proves that Enter
    // pressed the page's Defaults button. The sheet being still open proves that it did not press
    // OK as well.
    QCOMPARE(Describe("Info", kOwner).text, std::string());
  }

  // Another program holds the store's write lock: Apply waits, visibly, until it lets go, or the
  // user cancels the wait and keeps the window as it was.
  void aLockedStoreIsWaitedForVisiblyWithACancel() {
    if (!tarken::host::testing::SqliteShell::Available()) QSKIP("needs the sqlite3 shell");
    // The cancelled round has to come first: it expects the untouched value 0 (Delete), and the
    // other round stores 3 (Preflight) in the same file.
    for (const bool cancelled : {true, false}) {
      sheet_.reset();
      // The store gives up on the lock after 20 milliseconds, so the waiting is left to the
      // window, which can show it. A scripted window raises an error instead, as the test of the
      // refused Apply shows.
      sheet_ = std::make_unique<Sheet>(store_path_, std::chrono::milliseconds(20), gui::WindowUse::kOnScreen);
      Click("File", kPreflightAndHold);
      tarken::host::testing::SqliteShell other_process(store_path_);
      other_process.Run("BEGIN IMMEDIATE;");
      QString shown;
      // Set before the click, because the click does not return until the wait is over. Three
      // retry intervals leave time for the waiting box to appear.
      QTimer::singleShot(3 * gui::kStoreRetryMilliseconds, [&] {
        QWidget* waiting = QApplication::activeModalWidget();
        QVERIFY(waiting != nullptr);
        QCOMPARE(waiting->objectName(), QStringLiteral("waiting-for-store"));
        shown = waiting->findChild<QLabel*>()->text();
        if (cancelled) {
          waiting->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        } else {
          other_process.Run("ROLLBACK;");  // the wait ends by itself
        }
      });
      QTest::mouseClick(sheet_->window.apply_button(), Qt::LeftButton);
      QVERIFY2(shown.startsWith("Waiting for another program to finish with the settings store"), qPrintable(shown));
      QCOMPARE(QApplication::activeModalWidget(), nullptr);
      QVERIFY(sheet_->driver.is_open());
      // After a cancel the change is still unstored, so Apply stays enabled for another try. After
      // the wait succeeded there is nothing left to apply.
      QCOMPARE(sheet_->window.apply_button()->isEnabled(), cancelled);
      // In the cancelled round the lock is still held here and must go before the store is read.
      // In the other round the timer has already released it.
      if (cancelled) other_process.Run("ROLLBACK;");
      QCOMPARE(other_process.Finish(), 0);
      QCOMPARE(StoredWord(store_path_, "Office", "Spool"),
               cancelled ? QStringLiteral("0 (Delete)") : QStringLiteral("3 (Preflight)"));
    }
  }

  void aReadOnlyStoreShowsWithOkAndApplyDisabled() {
    // The path is only shown in the notice. The store in use is still the test's own, so it is the
    // window and not the file that withholds the buttons.
    sheet_->window.ShowReadOnly("/srv/settings.db");
    Click("File", kPreflightAndHold);
    // The pages still take clicks and the driver notes the change, but OK and Apply stay disabled.
    // Only Cancel is left.
    QVERIFY(sheet_->driver.changed());
    QVERIFY(!sheet_->window.apply_button()->isEnabled());
    QVERIFY(!sheet_->window.ok_button()->isEnabled());
    QVERIFY(sheet_->window.cancel_button()->isEnabled());
    QCOMPARE(sheet_->window.notice()->text(),
             QStringLiteral("The settings store /srv/settings.db is read-only: this sheet shows the stored settings "
                            "and cannot change them."));
  }

  // In a dark palette the sheet's look outlines the radio circles and check boxes in the text's
  // shades, where the old style's shadows all but vanish; a light palette draws as the old style.
  void indicatorsShowInADarkPalette() {
    QPalette dark(QColor(45, 45, 45));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    const QPalette light = QApplication::style()->standardPalette();
    const std::unique_ptr<QStyle> sheet(gui::MakeSheetStyle());
    const std::unique_ptr<QStyle> old(QStyleFactory::create(QStringLiteral("Windows")));
    // Draws one unchecked indicator, 13 pixels square, into an image filled with the palette's
    // window colour. No widget or screen is involved, so two styles can be compared pixel by
    // pixel.
    const auto draw = [](const QStyle& style, QStyle::PrimitiveElement element, const QPalette& palette) {
      QStyleOptionButton option;
      option.rect = QRect(0, 0, 13, 13);
      option.state = QStyle::State_Enabled | QStyle::State_Off;
      option.palette = palette;
      QImage image(13, 13, QImage::Format_ARGB32);
      image.fill(palette.color(QPalette::Window));
      QPainter painter(&image);
      style.drawPrimitive(element, &option, &painter);
      return image;
    };
    // The pixels that stand out from the window's background.
    const auto standing_out = [](const QImage& image, const QColor& background) {
      int count = 0;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          // Lightness runs from 0 to 255. On the dark window, at 45, a pixel in the text colour at
          // 230 differs by 185 and counts, while the field's own fill at 30 differs by 15 and does
          // not.
          count += std::abs(image.pixelColor(x, y).lightness() - background.lightness()) >= 64 ? 1 : 0;
        }
      }
      return count;
    };
    for (const QStyle::PrimitiveElement element : {QStyle::PE_IndicatorRadioButton, QStyle::PE_IndicatorCheckBox}) {
      const QColor background = dark.color(QPalette::Window);
      // Shows first that the old style really has the problem in this palette; otherwise the next
      // check would prove little about the sheet's style.
      QVERIFY2(standing_out(draw(*old, element, dark), background) < 12, "the old style's edges vanish");
      QVERIFY(standing_out(draw(*sheet, element, dark), background) >= 24);
      // On a light palette both images must be equal in every pixel, so the sheet's style may
      // change nothing there.
      QCOMPARE(draw(*sheet, element, light), draw(*old, element, light));
    }
  }

  void mnemonicsFocusAndClickThroughThePlatform() {
    constexpr const char* kTemplate =
        "caption \"Mnemonics\"\n"
        "size 120 60\n"
        "static -1 \"&Name:\" 4 4 30 8\n"
        "edit 10 \"\" 40 4 70 12 border tabstop\n"
        "checkbox 11 \"&Bold\" 4 24 60 10 auto tabstop\n";
    const DLGPROC nothing = [](HWND, UINT, WPARAM, LPARAM) -> BOOL { return FALSE; };
    const HWND dialog = platform::CreateDialogFromText(0, kTemplate, 0, nothing, 0);
    QVERIFY(dialog != 0);
    QWidget window;
    QWidget* page = sheet_->view.Mirror(dialog, &window);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier);
    // The mnemonic belongs to the caption, but the focus goes to the edit that follows it in the
    // template, as a caption takes no input itself.
    QCOMPARE(platform::FocusedWindow(), GetDlgItem(dialog, 10));
    QTest::keyClick(&window, Qt::Key_B, Qt::AltModifier);
    QTRY_COMPARE(IsDlgButtonChecked(dialog, 11), 1u);  // a mnemonic clicks as the button is drawn pressed
    // The widgets are named "control-" and the id, which lets a test find one through Qt alone,
    // without the view.
    QVERIFY(page->findChild<QCheckBox*>(QStringLiteral("control-11"))->isChecked());
    QVERIFY(sheet_->tester.Compare().empty());
    DestroyWindow(dialog);
  }

  void theAboutButtonShowsTheAboutBox() {
    // The same box is run here without a window to learn its text, so the test need not hold a
    // copy of the line.
    const std::string line = tarken::host::RunAboutBox(sheet_->printer).line;
    QVERIFY(!line.empty());
    QString shown;
    // Queued before the click, since the box runs its own event loop and the click returns only
    // after it has closed. The zero timer fires inside that loop.
    QTimer::singleShot(0, [&shown] {
      QWidget* box = QApplication::activeModalWidget();
      QVERIFY(box != nullptr);
      QCOMPARE(box->windowTitle(), QStringLiteral("About"));
      shown = box->findChild<QLabel*>(QStringLiteral("control-1546"))->text();
      QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("control-1")), Qt::LeftButton);
    });
    QTest::mouseClick(sheet_->window.about_button(), Qt::LeftButton);
    QCOMPARE(shown, QString::fromStdString(line));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
  }

  void modalDialogsAndMessageBoxesShowAsQtDialogs() {
    // Nothing below names this object: it works by being alive, so it must outlast the dialog and
    // message box calls.
    const gui::ScreenDialogs dialogs(sheet_->view, &sheet_->window);
    // Press the modal box's OK as a user would, once it shows.
    QTimer::singleShot(0, [] {
      QWidget* box = QApplication::activeModalWidget();
      QVERIFY(box != nullptr);
      QCOMPARE(box->windowTitle(), QStringLiteral("About"));
      auto* ok = box->findChild<QPushButton*>(QStringLiteral("control-1"));
      QVERIFY(ok != nullptr);
      QTest::mouseClick(ok, Qt::LeftButton);
    });
    const DLGPROC ends_on_ok = [](HWND dialog, UINT message, WPARAM wparam, LPARAM) -> BOOL {
      // Gives 7 for OK and 8 for any other command, so the value returned by DialogBoxParam tells
      // which way the box was closed.
      if (message == WM_COMMAND) EndDialog(dialog, wparam == IDOK ? 7 : 8);
      return TRUE;
    };
    const HINSTANCE host = sheet_->printer.session().host_module();
    QCOMPARE(DialogBoxParam(host, "ABOUT", 0, ends_on_ok, 0), 7);
    // Closing the box is its close box: IDCANCEL.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    QCOMPARE(DialogBoxParam(host, "ABOUT", 0, ends_on_ok, 0), 8);

    QTimer::singleShot(0, [] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box != nullptr);
      QCOMPARE(box->windowTitle(), QStringLiteral("StickySize"));
      QCOMPARE(box->text(), QStringLiteral("Doc sticky too big"));
      box->button(QMessageBox::Ok)->click();
    });
    // The title and the text are checked inside the timer above, because the box is gone by the
    // time this call returns.
    QCOMPARE(MessageBox(0, "Doc sticky too big", "StickySize", MB_OK), IDOK);
  }

 private:
  // Gives the id of the picture that is shown, 0 when none is, and -1 when two or more are, so one
  // comparison also proves that the others are hidden. isHidden() is asked because it tells
  // whether the widget itself was hidden, and so works while the Tray page is not in front.
  int VisiblePicture() {
    int shown = 0;
    for (const int picture : kStaplePictures) {
      if (WidgetOf("Tray", picture)->isHidden()) continue;
      if (shown != 0) return -1;
      shown = picture;
    }
    return shown;
  }
};

}  // namespace

// Called from main() with the arguments already cut down to Qt Test's own. The result counts the
// failed tests, and main() adds it to those of the other classes.
int RunSheetWindowTest(int argc, char** argv) {
  SheetWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "sheet_window_test.moc"
