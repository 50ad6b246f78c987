// SPDX-License-Identifier: GPL-3.0-or-later
// The error report as the report process runs it for a fault of the program, with the modal
// boxes answered as a user would, and the Yes/No box with its owner.
#include <gtest/gtest.h>

#include <QAbstractButton>

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fault/error_report.h"
#include "fault/fault_codes.h"
#include "fault/fault_trap.h"
#include "fault/report_texts.h"
#include "program/build_settings.h"
#include "tk/application.h"
#include "tk/files.h"
#include "tk/shell.h"
#include "tk/testing.h"
#include "tk/windows.h"
#include "url_catcher.h"

namespace {

// Everything the test saw, in order: the boxes, the mail.
std::vector<std::string> journal;

// A copy of what a message box showed, taken before the click that ends it, so a test can check it
// after the box is gone. The button texts stay empty when the box has no such button.
struct Box {
    std::string title;
    std::string text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool yesIsDefault = false;
    std::string yesText;
    std::string noText;
    Qt::TextFormat format = Qt::AutoText;
    QWidget* owner = nullptr;
};

// Answers each modal box as it comes up with the next answer, and describes it.
class Answerer {
  public:
    // A modal box blocks the test in an event loop of its own, so the answers come from a timer
    // that fires inside that loop. The object must therefore exist before the call that shows the
    // box.
    explicit Answerer(std::deque<QMessageBox::StandardButton> answers)
        : answers_(std::move(answers)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start(5);
    }
    // In the order the boxes came up, including those answered after the given answers ran out.
    std::vector<Box> boxes;
    // Boxes stay unanswered while this says so.
    std::function<bool()> holdWhile;

  private:
    // Runs on each tick. It records the active modal box first and clicks last, because the click
    // ends the box.
    void Look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A box can still be the active one on the tick after its click; comparing it with the
        // last answered box keeps it from using up a second answer.
        if (box == nullptr || !box->isVisible() || box == answered_) return;
        // Returns before the box is marked as answered, so a later tick takes it up again.
        if (holdWhile && holdWhile()) return;
        answered_ = box;
        Box seen;
        seen.title = box->windowTitle().toStdString();
        seen.text = box->text().toStdString();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        seen.yesIsDefault = box->defaultButton() == box->button(QMessageBox::Yes);
        if (auto* yes = box->button(QMessageBox::Yes)) seen.yesText = yes->text().toStdString();
        if (auto* no = box->button(QMessageBox::No)) seen.noText = no->text().toStdString();
        seen.format = box->textFormat();
        seen.owner = box->parentWidget();
        boxes.push_back(seen);
        journal.push_back(seen.title);
        // With no answers left the box gets No, so an unexpected extra box shows up in the count
        // of boxes instead of blocking the test. The answer has to be a button the box really has.
        const QMessageBox::StandardButton answer =
            answers_.empty() ? QMessageBox::No : answers_.front();
        if (!answers_.empty()) answers_.pop_front();
        box->button(answer)->click();
    }

    std::deque<QMessageBox::StandardButton> answers_;
    QTimer timer_;
    // Becomes null when the box is deleted, so a later box at the same address is not mistaken for
    // the answered one.
    QPointer<QMessageBox> answered_;
};

// The program's texts break lines with '\r', while the box holds '\n'; this converts an expected
// text for the comparison.
std::string Lines(std::string text) {
    for (char& c : text)
        if (c == '\r') c = '\n';
    return text;
}

class ErrorReportTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Static, because QApplication needs argc and argv to stay valid for as long as it lives.
        static int argc = 1;
        static char name[] = "error_report_test";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(tk::Init(argc, argv));
        // Sends mailto addresses to the catcher's "open" slot, so no mail program is started.
        QDesktopServices::setUrlHandler("mailto", &catcher, "open");
    }
    // The journal and the catcher are shared by the tests of this suite, so what an earlier test
    // left is dropped.
    void SetUp() override {
        journal.clear();
        catcher.opened.clear();
    }
    void TearDown() override { tk::CloseAllWindows(); }

    // The report for an access violation at statement 1234, the count-th fault; true when it
    // was answered with a restart.
    static bool FaultAndReport(int32_t count = 1) {
        AdoptFault(count, kCodeAccessViolation, 1234);
        return ErrorReport() == 1;
    }

    // Static, because the handler is registered once for the suite and has to outlive the single
    // tests.
    static UrlCatcher catcher;
};
UrlCatcher ErrorReportTest::catcher;

// Built from the fault's current state, so it is right only after FaultAndReport has set that
// state.
std::string ExpectedMail() {
    return ReportMailAddress({.reportAddress = ReportAddress,
                              .executableSize = tk::FileSize(ExecutableName),
                              .errorCount = ErrorCount(),
                              .description = FaultDescription(),
                              .line = FaultLine()});
}

TEST_F(ErrorReportTest, TheFirstBoxTellsCountDescriptionAndLine) {
    Answerer answerer({QMessageBox::No, QMessageBox::No});
    EXPECT_FALSE(FaultAndReport(2));
    ASSERT_EQ(answerer.boxes.size(), 2u);
    const Box& first = answerer.boxes[0];
    EXPECT_EQ(first.title, "Fehler beim Ausführen des Programms");
    EXPECT_EQ(first.text, Lines(ReportText(2, DescribeFaultCode(kCodeAccessViolation), 1234)));
    // Literal text as well, since the comparison above takes both its sides from the program's own
    // functions.
    EXPECT_NE(first.text.find("\nFehleranzahl: 2\nBeschreibung: An attemped read"),
              std::string::npos);
    EXPECT_EQ(first.icon, QMessageBox::NoIcon);
    EXPECT_EQ(first.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(first.yesIsDefault);
    EXPECT_EQ(first.format, Qt::PlainText);
    EXPECT_EQ(first.yesText, "&Ja");
    EXPECT_EQ(first.noText, "&Nein");
    const Box& second = answerer.boxes[1];
    EXPECT_EQ(second.title, "Frage beim Versenden der Fehlermeldung");
    EXPECT_EQ(second.text, Lines(std::string(kSendQuestion)));
    EXPECT_EQ(second.icon, QMessageBox::NoIcon);
    EXPECT_TRUE(second.yesIsDefault);
    EXPECT_TRUE(catcher.opened.empty());
    // Showing the report leaves the count as it was adopted.
    EXPECT_EQ(ErrorCount(), 2);
}

struct AnswerCase {
    const char* what;
    QMessageBox::StandardButton restart;
    QMessageBox::StandardButton send;
    // Box titles in order, then "mail" if one is expected.
    std::vector<std::string> journal;
};

TEST_F(ErrorReportTest, TheAnswersDecideMailAndRestartInThisOrder) {
    const std::string first = "Fehler beim Ausführen des Programms";
    const std::string second = "Frage beim Versenden der Fehlermeldung";
    const AnswerCase cases[] = {
        {"no, no", QMessageBox::No, QMessageBox::No, {first, second}},
        {"no, yes", QMessageBox::No, QMessageBox::Yes, {first, second, "mail"}},
        {"yes, no", QMessageBox::Yes, QMessageBox::No, {first, second}},
        {"yes, yes", QMessageBox::Yes, QMessageBox::Yes, {first, second, "mail"}},
    };
    for (const AnswerCase& c : cases) {
        // SetUp runs once for the whole test, so each case clears the shared state itself.
        journal.clear();
        catcher.opened.clear();
        Answerer answerer({c.restart, c.send});
        const bool restarted = FaultAndReport();
        // The mail reaches the catcher synchronously, after the boxes.
        std::vector<std::string> seen = journal;
        // Look writes nothing but box titles to the journal, so the mail is added here.
        if (!catcher.opened.empty()) seen.push_back("mail");
        EXPECT_EQ(seen, c.journal) << c.what;
        // The restart follows from the first answer alone, and the second question comes up either
        // way.
        EXPECT_EQ(restarted, c.restart == QMessageBox::Yes) << c.what;
        if (c.send == QMessageBox::Yes) {
            // Stops the test here if there is no mail, as the next line reads the first one.
            ASSERT_EQ(catcher.opened.size(), 1u) << c.what;
            EXPECT_EQ(catcher.opened[0], ExpectedMail()) << c.what;
        }
    }
}

TEST_F(ErrorReportTest, TheMailCarriesTheEncodedValues) {
    Answerer answerer({QMessageBox::No, QMessageBox::Yes});
    FaultAndReport();
    ASSERT_EQ(catcher.opened.size(), 1u);
    const std::string& mail = catcher.opened[0];
    EXPECT_EQ(mail, ExpectedMail());
    // rfind with position 0 can match only at the start, which makes this a test for the prefix.
    EXPECT_EQ(mail.rfind("mailto:" + std::string(ReportAddress) + "?subject=", 0), 0u);
    // In the encoded body a space is %20 and a line ends in %0D%0A, while the colon stays as it
    // is.
    EXPECT_NE(mail.find("Fehleranzahl:%201%0D%0A"), std::string::npos);
    EXPECT_EQ(FaultLine(), 1234);
    EXPECT_NE(mail.find("Beschreibung:%20An%20attemped%20read%20or%20write%20to%2Ffrom"),
              std::string::npos);
    // The line number is the last thing in the mail, with its line end.
    const std::string ending = "Zeilennummer:%20" + std::to_string(FaultLine()) + "%0D%0A";
    EXPECT_EQ(mail.substr(mail.size() - ending.size()), ending);
    // No executable of that name in the test's working directory.
    EXPECT_NE(mail.find("Version:%20-.1%0D%0A"), std::string::npos);
}

TEST_F(ErrorReportTest, TheBoxBelongsToTheProgramsActiveWindow) {
    ASSERT_TRUE(tk::OpenWindow(0, tk::WindowStyle::Sizable, 300, 200, "Tarvisto"));
    QWidget* window = tk::testing::Window(0);
    // The window becomes active some time after it is opened, so this waits up to 100 times 10 ms,
    // about a second.
    for (int i = 0; i < 100 && QApplication::activeWindow() != window; ++i)
        QTest::qWait(10);
    ASSERT_EQ(QApplication::activeWindow(), window);
    {
        // The block ends this answerer and its timer before the next one starts; two at once would
        // both answer the same box.
        Answerer answerer({QMessageBox::Yes});
        EXPECT_EQ(tk::AskYesNo("Titel", "eins\rzwei & drei"), tk::Answer::Yes);
        ASSERT_EQ(answerer.boxes.size(), 1u);
        EXPECT_EQ(answerer.boxes[0].owner, window);
        // The '\r' has become a line break and the '&' is kept as typed.
        EXPECT_EQ(answerer.boxes[0].text, "eins\nzwei & drei");
    }
    {
        // Two boxes in a row, as the report shows them: the second belongs to the window too.
        Answerer answerer({QMessageBox::No, QMessageBox::No});
        tk::AskYesNo("Erste", "Text");
        tk::AskYesNo("Zweite", "Text");
        ASSERT_EQ(answerer.boxes.size(), 2u);
        EXPECT_EQ(answerer.boxes[0].owner, window);
        EXPECT_EQ(answerer.boxes[1].owner, window);
    }
    tk::CloseAllWindows();
    // Lets the event loop deal with the closing, so that no window is left active to own the next
    // box.
    QTest::qWait(20);
    Answerer ownerless({QMessageBox::No});
    EXPECT_EQ(tk::AskYesNo("Titel", "Text"), tk::Answer::No);
    ASSERT_EQ(ownerless.boxes.size(), 1u);
    EXPECT_EQ(ownerless.boxes[0].owner, nullptr);
}

}  // namespace
