#include "detection/facefinder.h"

#include <dlfcn.h>

#include "kvt/dll.h"
#include "kvt/lazyplugin.h"
#include "plugins/faces/faces_abi.h"

namespace {

KvtLazyPlugin& facesPlugin()
{
    // Missing cascades leave their classifiers empty: detection then finds
    // nothing, which is how it is told.
    static KvtLazyPlugin plugin("faces", [](void* library) {
        if (const auto prepare = reinterpret_cast<FacesPrepareFn>(dlsym(library, "facesPrepare")))
            prepare(kvtProgramDirectory().c_str());
    });
    return plugin;
}

} // namespace

bool kvtFindFaces(const cv::Mat& grey, std::vector<cv::Rect>& faces)
{
    faces.clear();
    const auto detect = facesPlugin().entry<FacesDetectFn>("facesDetect");
    return detect && detect(&grey, &faces) != 0;
}

bool kvtFaceDetectionReady()
{
    const auto ready = facesPlugin().entry<FacesReadyFn>("facesReady");
    return ready && ready() != 0;
}
