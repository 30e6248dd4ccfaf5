// The FFmpeg video reader linked into a program of its own (the tests, the benchmarks, the video
// device's fuzz target), which then opens videos without loading the module.
#include "platform/video/FfmpegVideoReader.h"

namespace plat {
namespace {

const LinkedVideoReader s_Linked { OpenFfmpegVideo };

}
}
