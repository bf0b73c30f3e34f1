// The window in German, chosen by the user's locale as the program chooses it: German texts wherever
// a text is shown or read out (none left in English), and a removal through the real script that
// takes exactly the ticked products' bundles. CTest runs these cases in a German locale; anywhere
// else they are skipped.

#include "install/ProcessAuthorization.h"
#include "support/MainViewFixture.h"
#include "support/ScriptTree.h"
#include "ui/Translations.h"
#include "ui/toolkit/AlertDialog.h"
#include "ui/toolkit/TextView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace rq;
using namespace rq::test;

namespace {

// Every English source text of the template.
QSet<QString> englishTexts()
{
    // If the template cannot be opened, the set stays empty, and the caller's check on its size
    // stops the test.
    QFile file(QStringLiteral(RQ_TRANSLATION_TEMPLATE));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QSet<QString> texts;
    // A malformed template ends this loop as well, because atEnd is also true after an error. The
    // texts read up to there are still returned.
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("source"))
            texts.insert(xml.readElementText());
    return texts;
}

// What a person sees or a reader hears under root, that is one of the English texts as it stands.
QStringList englishUnder(QWidget* root, const QSet<QString>& english)
{
    QStringList found;
    // Compares whole strings, so a text filled in from a pattern, such as a count of products,
    // does not match its source. The test compares those texts with their German wording one by
    // one.
    const auto check = [&](const QString& text, const QObject* where) {
        // Names, paths, numbers and the words both languages share are no English left behind.
        static const QSet<QString> same{QStringLiteral("OK"), QStringLiteral("Version"), QStringLiteral("Details")};
        if (english.contains(text) && !same.contains(text))
            found << QString("%1: %2").arg(where->objectName(), text);
    };
    // findChildren leaves out the widget it is called on, so root is added to have its own title
    // and text checked.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets << root;
    for (QWidget* w : widgets) {
        if (!w->isVisible())
            continue;
        if (auto* view = qobject_cast<TextView*>(w))
            check(view->string(), w);
        if (auto* label = qobject_cast<QLabel*>(w))
            check(label->text(), w);
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            check(button->text(), w);
        // A screen reader's name and description can differ from the text drawn, so they are
        // checked besides it. A widget without an accessible interface is passed over.
        if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w)) {
            check(a->text(QAccessible::Name), w);
            check(a->text(QAccessible::Description), w);
        }
        check(w->windowTitle(), w);
    }
    return found;
}

TEST(German, TheWindowSpeaksGermanAndRemovesExactlyTheTickedBundles)
{
    if (QLocale().language() != QLocale::German)
        GTEST_SKIP() << "runs in a German locale (ctest's window_in_german)";
    // Installed before any widget exists, so that no text is made in English first.
    installTranslations(*qApp);
    const QSet<QString> english = englishTexts();
    // With an empty or nearly empty set, the searches for English would find nothing and pass
    // without having tested anything.
    ASSERT_GT(english.size(), 100);

    ScriptTree t;
    // Three products with two bundles each. Glass is not ticked and shows at the end that the
    // removal kept to what was asked.
    for (const char* name : {"Echo", "Tape", "Glass"}) {
        writeBundle(t.f.vst / (std::string(name) + ".vst"), name, "1.0");
        writeBundle(t.f.aax / (std::string(name) + ".aaxplugin"), name, "1.0");
    }
    const PathRemover real =
        privilegedRemover(std::make_shared<UnprivilegedAuthorization>(), t.script.string(), [](const std::string&) {});
    std::vector<std::vector<std::string>> received;
    // Notes the paths asked for and passes them on, so both the request and its effect on the disk
    // can be checked.
    const PathRemover recording = [&](const std::vector<std::string>& paths, const RemovalWatch& watch) {
        received.push_back(paths);
        return real(paths, watch);
    };
    Window window;
    auto* view = new RemoveQuorvane(&window, viewServices(t.f, recording, nullptr));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(view->findChild<TextView*>("allProductsHeader")->string(), "Alle Produkte");
    EXPECT_EQ(view->findChild<TextView*>("productCount")->string(), "3 installierte Produkte gefunden");
    QStringList left = englishUnder(&window, english);
    EXPECT_TRUE(left.isEmpty()) << "English in the window: " << left.join(" | ").toStdString();

    view->products().productFor("Echo")->makeSelected(1);
    view->products().productFor("Tape")->makeSelected(1);
    auto* remove = view->findChild<QPushButton*>("removeSelectedButton");
    EXPECT_EQ(remove->text(), "2 entfernen");

    QStringList said;
    // Answers the alerts from a timer, since they are modal and the click that opens them may not
    // return before they are answered. Until an alert is visible it tries again every 10 ms. It
    // holds itself and the test's locals by reference.
    std::function<void()> answer = [&] {
        auto* box = qobject_cast<AlertDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            QTimer::singleShot(10, answer);
            return;
        }
        // Opens the details so that what appears with them is searched for English too.
        if (QPushButton* details = box->findChild<QPushButton*>("alertDetailsButton"))
            details->click();
        QApplication::processEvents();
        said << box->findChild<QLabel*>("alertMessage")->text();
        const QStringList inBox = englishUnder(box, english);
        EXPECT_TRUE(inBox.isEmpty()) << "English in the dialog: " << inBox.join(" | ").toStdString();
        // The first alert is the confirmation, whose second button goes ahead. The second is the
        // report, closed with its first button.
        QPushButton* last = box->findChild<QPushButton*>(said.size() == 1 ? "alertButton1" : "alertButton0");
        if (said.size() == 1) {
            EXPECT_EQ(box->findChild<QPushButton*>("alertButton0")->text(), "Abbrechen");
            // Set before the click below, because the click lets the removal go on and the report
            // may open before it returns.
            QTimer::singleShot(10, answer);
        }
        last->click();
    };
    // The timer must be running before the click, which may wait inside the confirmation.
    QTimer::singleShot(10, answer);
    remove->click();
    // Up to 20 seconds, as the real script runs between the two alerts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return said.size() == 2; }, 20000));
    EXPECT_EQ(said[0], "2 Produkte werden gelöscht");
    EXPECT_EQ(said[1], "Die Plug-ins wurden entfernt");

    ASSERT_EQ(received.size(), 1u);
    // The order counts too: product by product, and for each one the VST before the AAX.
    EXPECT_EQ(received.front(),
              (std::vector<std::string>{(t.f.vst / "Echo.vst").string(),
                                        (t.f.aax / "Echo.aaxplugin").string(),
                                        (t.f.vst / "Tape.vst").string(),
                                        (t.f.aax / "Tape.aaxplugin").string()}));
    for (const char* gone : {"Echo", "Tape"}) {
        EXPECT_FALSE(std::filesystem::exists(t.f.vst / (std::string(gone) + ".vst")));
        EXPECT_FALSE(std::filesystem::exists(t.f.aax / (std::string(gone) + ".aaxplugin")));
    }
    EXPECT_TRUE(std::filesystem::exists(t.f.vst / "Glass.vst"));
    EXPECT_TRUE(std::filesystem::exists(t.f.aax / "Glass.aaxplugin"));
    EXPECT_EQ(view->findChild<TextView*>("productCount")->string(), "1 installierte Produkte gefunden");
}

}  // namespace
