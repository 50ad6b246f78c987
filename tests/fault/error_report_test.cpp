// SPDX-License-Identifier: GPL-3.0-or-later
// The error report run by the real trap, with the modal boxes answered as a user would, and
// the Yes/No box that waits in its own guarded pumps.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <csetjmp>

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
#include "fault/guard.h"
#include "fault/report_texts.h"
#include "fault/statement_numbers.h"
#include "program/build_settings.h"
#include "program/program.h"
#include "tk/application.h"
#include "tk/files.h"
#include "tk/shell.h"
#include "tk/testing.h"
#include "tk/windows.h"
#include "url_catcher.h"

namespace {

// Everything the test saw, in order: the boxes, the mail, the restart.
std::vector<std::string> journal;

// Where the stand-in for the restart goes back to, leaving the report as the real one does.
sigjmp_buf restartLanding;

}  // namespace

// The program's restart, which would launch the companion and end this process. An exception
// would not do: one that leaves the report is trapped as a fault.
void RestartProgram() {
    journal.push_back("restart");
    siglongjmp(restartLanding, 1);
}

namespace {

volatile int* volatile nullPointer = nullptr;
volatile int sink;
void ReadNull() {
    sink = *nullPointer;
}

// Something the box's pump runs faults once. The timer is left alone afterwards: the fault
// abandoned Qt's delivery of its event, so it would never fire again, and deleting it would
// make Qt clear a mark on the abandoned stack.
void FaultInTheNextPump() {
    auto* timer = new QTimer;
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, [] { ReadNull(); });
    timer->start(0);
}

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
    explicit Answerer(std::deque<QMessageBox::StandardButton> answers)
        : answers_(std::move(answers)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start(5);
    }
    std::vector<Box> boxes;
    // Boxes stay unanswered while this says so.
    std::function<bool()> holdWhile;

  private:
    void Look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box == answered_) return;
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
        const QMessageBox::StandardButton answer =
            answers_.empty() ? QMessageBox::No : answers_.front();
        if (!answers_.empty()) answers_.pop_front();
        box->button(answer)->click();
    }

    std::deque<QMessageBox::StandardButton> answers_;
    QTimer timer_;
    QPointer<QMessageBox> answered_;
};

std::string Lines(std::string text) {
    for (char& c : text)
        if (c == '\r') c = '\n';
    return text;
}

class ErrorReportTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "error_report_test";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(tk::Init(argc, argv));
        QDesktopServices::setUrlHandler("mailto", &catcher, "open");
    }
    void SetUp() override {
        journal.clear();
        catcher.opened.clear();
        ArmFaultTrap();
    }
    void TearDown() override {
        DisarmFaultTrap();
        tk::CloseAllWindows();
    }

    // Runs `unit` under a guard; true when the report of a fault in it restarted. The jump
    // out of the report leaves the trap's guards behind, as the real end would: the next
    // arming starts afresh.
    static bool ReportRestarted(void (*unit)()) {
        if (sigsetjmp(restartLanding, 1) != 0) return true;
        RunGuarded(unit);
        return false;
    }

    // A fault in report mode; true when the report restarted.
    static bool FaultAndReport() {
        SetFaultReport(ErrorReport);
        return ReportRestarted(ReadNull);
    }

    static UrlCatcher catcher;
};
UrlCatcher ErrorReportTest::catcher;

std::string SourceText(const SourcePlace& place) {
    std::ifstream file(std::string(kOwnSourceFiles.root) + "/" + std::string(place.path));
    std::string text;
    for (uint32_t line = 0; line < place.line && std::getline(file, text);)
        ++line;
    return text;
}

std::string ExpectedMail() {
    return ReportMailAddress({.reportAddress = ReportAddress,
                              .executableSize = tk::FileSize(ExecutableName),
                              .errorCount = ErrorCount(),
                              .description = FaultDescription(),
                              .line = FaultLine()});
}

TEST_F(ErrorReportTest, TheFirstBoxTellsCountDescriptionAndLine) {
    RunGuarded(ReadNull);  // silent, as during start-up
    Answerer answerer({QMessageBox::No, QMessageBox::No});
    EXPECT_FALSE(FaultAndReport());
    ASSERT_EQ(answerer.boxes.size(), 2u);
    const Box& first = answerer.boxes[0];
    EXPECT_EQ(first.title, "Fehler beim Ausführen des Programms");
    EXPECT_EQ(first.text,
              Lines(ReportText(2, DescribeFaultCode(kCodeAccessViolation), FaultLine())));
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
    EXPECT_EQ(ErrorCount(), 2);
}

struct AnswerCase {
    const char* what;
    QMessageBox::StandardButton restart;
    QMessageBox::StandardButton send;
    std::vector<std::string> journal;
};

TEST_F(ErrorReportTest, TheAnswersDecideMailAndRestartInThisOrder) {
    const std::string first = "Fehler beim Ausführen des Programms";
    const std::string second = "Frage beim Versenden der Fehlermeldung";
    const AnswerCase cases[] = {
        {"no, no", QMessageBox::No, QMessageBox::No, {first, second}},
        {"no, yes", QMessageBox::No, QMessageBox::Yes, {first, second, "mail"}},
        {"yes, no", QMessageBox::Yes, QMessageBox::No, {first, second, "restart"}},
        {"yes, yes", QMessageBox::Yes, QMessageBox::Yes, {first, second, "mail", "restart"}},
    };
    for (const AnswerCase& c : cases) {
        journal.clear();
        catcher.opened.clear();
        ArmFaultTrap();
        Answerer answerer({c.restart, c.send});
        // The mail reaches the catcher synchronously: note it in the journal as it arrives.
        const size_t mailsBefore = catcher.opened.size();
        const bool restarted = [&] {
            SetFaultReport(ErrorReport);
            return ReportRestarted(ReadNull);
        }();
        std::vector<std::string> seen = journal;
        if (catcher.opened.size() > mailsBefore) {
            // The mail comes before the restart, after the boxes.
            auto restart = std::find(seen.begin(), seen.end(), "restart");
            seen.insert(restart, "mail");
        }
        EXPECT_EQ(seen, c.journal) << c.what;
        EXPECT_EQ(restarted, c.restart == QMessageBox::Yes) << c.what;
        if (c.send == QMessageBox::Yes) {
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
    EXPECT_EQ(mail.rfind("mailto:" + std::string(ReportAddress) + "?subject=", 0), 0u);
    EXPECT_NE(mail.find("Fehleranzahl:%201%0D%0A"), std::string::npos);
    EXPECT_NE(mail.find("Beschreibung:%20An%20attemped%20read%20or%20write%20to%2Ffrom"),
              std::string::npos);
    const std::string ending = "Zeilennummer:%20" + std::to_string(FaultLine()) + "%0D%0A";
    EXPECT_EQ(mail.substr(mail.size() - ending.size()), ending);
    // No executable of that name in the test's working directory.
    EXPECT_NE(mail.find("Version:%20-.1%0D%0A"), std::string::npos);
}

TEST_F(ErrorReportTest, AFaultInsideABoxStartsOneNestedReportAndTheBoxStaysUp) {
    Answerer answerer({QMessageBox::No, QMessageBox::No, QMessageBox::No, QMessageBox::No});
    // While the first box is up, something its pump runs faults.
    bool started = false;
    answerer.holdWhile = [&] {
        if (!started) FaultInTheNextPump();
        started = true;
        return ErrorCount() < 2;
    };
    EXPECT_FALSE(FaultAndReport());
    // The nested report's two boxes, then the first report's two; its first box had been up
    // since before the nested fault.
    ASSERT_EQ(answerer.boxes.size(), 4u);
    const std::string first = "Fehler beim Ausführen des Programms";
    const std::string second = "Frage beim Versenden der Fehlermeldung";
    EXPECT_EQ(answerer.boxes[0].title, first);
    EXPECT_NE(answerer.boxes[0].text.find("Fehleranzahl: 2\n"), std::string::npos);
    EXPECT_EQ(answerer.boxes[1].title, second);
    EXPECT_EQ(answerer.boxes[2].title, first);
    EXPECT_NE(answerer.boxes[2].text.find("Fehleranzahl: 1\n"), std::string::npos);
    EXPECT_EQ(answerer.boxes[3].title, second);
    EXPECT_EQ(ErrorCount(), 2);
    // The nested fault happened inside the report: its line is the report's own statement.
    const auto place = SourcePlaceOf(kOwnSourceFiles, static_cast<uint32_t>(FaultLine()));
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(place->path, "fault/error_report.cpp");
    EXPECT_NE(SourceText(*place).find("tk::AskYesNo(kReportTitle"), std::string::npos)
        << SourceText(*place);
}

TEST_F(ErrorReportTest, TheBoxBelongsToTheProgramsActiveWindow) {
    ASSERT_TRUE(tk::OpenWindow(0, tk::WindowStyle::Sizable, 300, 200, "Tarvisto"));
    QWidget* window = tk::testing::Window(0);
    for (int i = 0; i < 100 && QApplication::activeWindow() != window; ++i)
        QTest::qWait(10);
    ASSERT_EQ(QApplication::activeWindow(), window);
    {
        Answerer answerer({QMessageBox::Yes});
        EXPECT_EQ(tk::AskYesNo("Titel", "eins\rzwei & drei"), tk::Answer::Yes);
        ASSERT_EQ(answerer.boxes.size(), 1u);
        EXPECT_EQ(answerer.boxes[0].owner, window);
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
    QTest::qWait(20);
    Answerer ownerless({QMessageBox::No});
    EXPECT_EQ(tk::AskYesNo("Titel", "Text"), tk::Answer::No);
    ASSERT_EQ(ownerless.boxes.size(), 1u);
    EXPECT_EQ(ownerless.boxes[0].owner, nullptr);
}

TEST_F(ErrorReportTest, SilentlyAFaultInAPumpIsSkippedAndTheAnswerStillComes) {
    Answerer answerer({QMessageBox::Yes});
    bool started = false;
    answerer.holdWhile = [&] {
        if (!started) FaultInTheNextPump();
        started = true;
        return ErrorCount() < 1;
    };
    EXPECT_EQ(tk::AskYesNo("Titel", "Text"), tk::Answer::Yes);
    EXPECT_EQ(ErrorCount(), 1);
    EXPECT_EQ(answerer.boxes.size(), 1u);
}

}  // namespace
