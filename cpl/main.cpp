// vxtcpl: the karaoke console's control panel.
#include "cpl/ControlPanelApp.h"

int main(int argc, char **argv)
{
    vxt::cpl::ControlPanelApp app(argc, argv);
    app.InitInstance();
    return app.ExitCode();
}
