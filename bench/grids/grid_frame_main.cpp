// Writes a grid frame (tests/support/grid_frames.h) as a model file, through
// the model-file writer the desktop program saves with, so the benchmarks
// run files no different from a user's.
//
//   grid_frame LINES LEVELS OUT.rix     e.g. grid_frame 100 100 grid-100x100.rix
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "files/model_file.h"
#include "support/grid_frames.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: grid_frame LINES LEVELS OUT.rix\n", stderr);
        return 2;
    }
    pf::test::GridFrame g;
    g.lines = std::atoi(argv[1]);
    g.levels = std::atoi(argv[2]);
    if (g.lines < 1 || g.levels < 2) {
        std::fputs("grid_frame: at least one column line and two levels\n", stderr);
        return 2;
    }
    const auto texts = std::make_unique<pf::ModelTexts>();
    try {
        pf::test::putGridFrame(pf::test::gridFrameTexts(g), *texts);
        const std::string bytes = pf::modelFileBytes(*texts);
        std::FILE* out = std::fopen(argv[3], "wb");
        if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0) {
            std::perror(argv[3]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "grid_frame: %s\n", e.what());
        return 1;
    }
    std::printf("%s: %d nodes, %d members\n", argv[3], g.nodes(), g.members());
    return 0;
}
