// The demo as a person starts it, with its output going to a pipe rather than a terminal.

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(Demo, PrintsItsSandboxAtOnceIntoAPipeAndRemovesItWhenAskedToQuit)
{
    int argc = 1;
    char name[] = "t";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QProcess demo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    demo.setProcessEnvironment(env);
    demo.start(QStringLiteral(RQ_DEMO_PROGRAM), {});
    ASSERT_TRUE(demo.waitForStarted());
    // Asked to quit with SIGTERM, as on logging out, also when a check fails: the demo removes its sandbox.
    struct QuitDemo {  // NOLINT(cppcoreguidelines-special-member-functions): one, on this stack only
        QProcess& process;
        ~QuitDemo()
        {
            process.terminate();
            process.waitForFinished(30000);
        }
    } quitDemo{demo};
    QString out;
    const QRegularExpression line(QStringLiteral("^Sample plug-ins are in (\\S+) "));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            out += QString::fromLocal8Bit(demo.readAllStandardOutput());
            return line.match(out).hasMatch();
        },
        30000))
        << "no sandbox line while the demo runs: " << out.toStdString();
    ASSERT_EQ(demo.state(), QProcess::Running) << "the line came while the demo runs, not at its end";
    const std::filesystem::path sandbox = line.match(out).captured(1).toStdString();
    EXPECT_TRUE(std::filesystem::is_directory(sandbox / "Library"));
    demo.terminate();
    ASSERT_TRUE(demo.waitForFinished(30000));
    EXPECT_EQ(demo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(demo.exitCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(sandbox));
}

}  // namespace
