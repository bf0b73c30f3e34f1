#include "Application.h"

#include "AppDelegate.h"
#include "Look.h"
#include "QuitOnSignal.h"
#include "install/ProcessAuthorization.h"
#include "install/ResourceFolder.h"
#include "ui/RemovalProgress.h"
#include "ui/Translations.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTimer>
#include <thread>

namespace rq {

MainViewServices servicesOn(const PluginFolders& folders, PathRemover remove)
{
    MainViewServices services;
    services.folders = folders;
    services.planner = plannerOn(folders);
    services.remover = removerOn(folders, std::move(remove), ownRemover(folders, removalEnginePath().string()));
    services.wait = waitWithEventLoop;
    services.sizer = sizerOn(folders);
    return services;
}

MainViewServices systemServices()
{
    return servicesOn(PluginFolders::fixed(),
                      privilegedRemover(std::make_shared<PkexecAuthorization>(), removalScriptPath().string()));
}

int applicationMain(int argc, char** argv, const std::function<MainViewServices()>& services)
{
    QApplication app(argc, argv);
    installTranslations(app);
    // Reading the installed fonts takes a while (fontconfig parses its whole configuration): it is
    // done meanwhile, while the window is made, and the first text waits for it if it comes sooner.
    const std::jthread fonts([] { QFontDatabase::families(); });
    QApplication::setApplicationName(QStringLiteral("RemoveQuorvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("RemoveQuorvane"));
    QApplication::setDesktopFileName(QStringLiteral("remove-quorvane"));
    applyLook();
    QuitOnSignal quitOnSignal;

    // The window shell: the window and the delegate that knows it, before launching finishes.
    Window window;
    window.setObjectName(QStringLiteral("mainWindow"));
    window.setWindowTitle(QStringLiteral("RemoveQuorvane"));
    AppDelegate delegate(services());
    delegate.setWindow(&window);
    QApplication::setQuitOnLastWindowClosed(delegate.applicationShouldTerminateAfterLastWindowClosed());
    QObject::connect(&app, &QApplication::aboutToQuit, [&delegate] { delegate.applicationWillTerminate(); });

    QTimer::singleShot(0, &app, [&delegate, &window] {
        delegate.applicationDidFinishLaunching();
        window.show();
    });
    return QApplication::exec();
}

}  // namespace rq
