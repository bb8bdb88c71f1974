#include "tests/support/host/temp_folder.h"
#include "ui/shell/single_instance.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdlib>

namespace nivora {
namespace {

// The second process: this test program started again with the data folder in its environment.
constexpr const char* kSecondStart = "NIVORA_TEST_SECOND_START";

// In the second process: claims with the files from the environment and ends at once, with the
// role as exit code, before any test runs.
[[noreturn]] void runAsSecondStart()
{
    SingleInstance instance(qEnvironmentVariable(kSecondStart));
    const QStringList files = qEnvironmentVariable("NIVORA_TEST_FILES").split(u'|', Qt::SkipEmptyParts);
    std::_Exit(int(instance.claim(files, 5000)));
}

class CoreApplication : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "single-instance-test";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QCoreApplication>(argc, argv);
        if (!qEnvironmentVariableIsEmpty(kSecondStart)) runAsSecondStart();
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QCoreApplication> m_app;
};
::testing::Environment* const coreApplication = ::testing::AddGlobalTestEnvironment(new CoreApplication);

int startSecond(const QString& dataFolder, const QStringList& files, const QString& workingFolder)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kSecondStart), dataFolder);
    environment.insert(QStringLiteral("NIVORA_TEST_FILES"), files.join(u'|'));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingFolder);
    process.start(QCoreApplication::applicationFilePath(), {});
    // The running instance answers from its event loop, so turn it while the second one works.
    while (!process.waitForFinished(20)) QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return process.exitCode();
}

TEST(SingleInstance, ASecondProcessHandsItsFilesToTheRunningOneAndEnds)
{
    test::TempFolder data;
    test::TempFolder work;
    SingleInstance running(QString::fromStdString(data.path().string()));
    ASSERT_EQ(running.claim({}), SingleInstance::Role::Running);
    QSignalSpy received(&running, &SingleInstance::filesReceived);

    const QString workFolder = QString::fromStdString(work.path().string());
    EXPECT_EQ(startSecond(QString::fromStdString(data.path().string()),
                          {QStringLiteral("plan.nvx"), QStringLiteral("/x/ノート.nvx")}, workFolder),
              int(SingleInstance::Role::HandedOver));
    ASSERT_EQ(received.size(), 1);
    // Relative names are made absolute against the second process's folder.
    EXPECT_EQ(received[0][0].toStringList(),
              (QStringList{workFolder + QStringLiteral("/plan.nvx"), QStringLiteral("/x/ノート.nvx")}));

    // A plain second start (no files) is handed over too.
    EXPECT_EQ(startSecond(QString::fromStdString(data.path().string()), {}, workFolder),
              int(SingleInstance::Role::HandedOver));
    ASSERT_EQ(received.size(), 2);
    EXPECT_TRUE(received[1][0].toStringList().isEmpty());

    // Another data folder is another instance.
    test::TempFolder otherData;
    EXPECT_EQ(startSecond(QString::fromStdString(otherData.path().string()), {}, workFolder),
              int(SingleInstance::Role::Running));
}

TEST(SingleInstance, TheLockPassesOnWhenTheRunningInstanceEndsAndAStaleSocketIsReplaced)
{
    test::TempFolder data;
    const QString folder = QString::fromStdString(data.path().string());
    {
        SingleInstance first(folder);
        ASSERT_EQ(first.claim({}), SingleInstance::Role::Running);
        SingleInstance second(folder);
        EXPECT_EQ(second.claim({}, 300), SingleInstance::Role::HandedOver);
    }
    SingleInstance next(folder);
#ifndef Q_OS_WIN
    // A socket file left behind by a crashed instance does not stand in the way.
    QFile stale(next.serverName());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
#endif
    EXPECT_EQ(next.claim({}), SingleInstance::Role::Running);
}

} // namespace
} // namespace nivora
