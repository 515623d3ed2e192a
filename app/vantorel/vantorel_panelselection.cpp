#include "vantorel/vantorel.h"

#include "videoview/videoview.h"

void Vantorel::showPanels(unsigned mask)
{
    for (int pid = SourcePanel; pid <= SideBySidePanel; ++pid)
        mVideoView->setPidVisible(pid, mask & (1u << pid));
}
