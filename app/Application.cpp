#include "Application.h"

#include "AppDelegate.h"
#include "Look.h"
#include "QuitOnSignal.h"
#include "install/ProcessAuthorization.h"
#include "install/ResourceFolder.h"
#include "model/UserTrash.h"
#include "ui/RemovalProgress.h"
#include "ui/Translations.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTimer>
#include <thread>

namespace rq {

MainViewServices servicesOn(const PluginFolders& folders, PathRemover remove, HeldScriptRunner heldScript,
                            std::filesystem::path userHeld)
{
    MainViewServices services;
    services.folders = folders;
    services.planner = plannerOn(folders);
    // The user's own bundles go to the Trash, part of the same removal, to be taken back with it.
    services.remover = removerOn(folders, std::move(remove), trashRemover(userHeld));
    services.wait = waitWithEventLoop;
    services.sizer = sizerOn(folders);
    services.userHeld = std::move(userHeld);
    services.heldScript = std::move(heldScript);
    return services;
}

MainViewServices trashServicesOn(const PluginFolders& folders, const std::filesystem::path& held)
{
    PathRemover toTrash = [held](const std::vector<std::string>& paths, const RemovalWatch& watch) {
        return moveToTrash(paths, held, {}, watch);
    };
    return servicesOn(folders, std::move(toTrash), {}, held);
}

MainViewServices systemServices()
{
    const auto backend = std::make_shared<PkexecAuthorization>();
    const std::string script = removalScriptPath().string();
    return servicesOn(PluginFolders::fixed(), privilegedRemover(backend, script), heldRunner(backend, script));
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
