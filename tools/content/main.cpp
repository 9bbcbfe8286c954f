// Draws the game's content: the four sprite atlases, the title and how-to pictures, the bitmap
// fonts and the two skeletons, into <out>/sd and <out>/hd (hd at twice the pixels).
//
//   buzzkin_content --frames tools/frames.txt --texts tools/texts.txt --out Resources
//                   [--scan Classes --scan jni ...]

#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "content/AtlasWriter.h"
#include "content/Canvas.h"
#include "content/Charset.h"
#include "content/FontBaker.h"
#include "content/FrameList.h"
#include "content/FramePainter.h"
#include "content/PaintedRegions.h"
#include "content/SkeletonWriter.h"

using namespace content;

namespace {

// Values taken from the command line. `frames` and `out` must end up non-empty or the run stops
// with the usage text; `texts` and `scan` may stay empty. A repeated `--scan` adds a folder, while
// a repeat of another option replaces its earlier value.
struct Options {
    std::string frames, texts, out;
    std::vector<std::string> scan;
};

// Returns the exit code as well as printing, so `main` can end with `return usage()`. The 2 sets a
// bad command line apart from the 1 of a run that failed.
int usage() {
    std::fprintf(stderr,
                 "usage: buzzkin_content --frames FILE --texts FILE --out DIR [--scan DIR]...\n");
    return 2;
}

// Creates one level only, so the parent must already exist. EEXIST counts as success, which lets a
// second run write into the folders of the first.
bool makeFolder(const std::string& path) {
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

// Every atlas must stay within 2048 × 2048 pixels in hd.
const double kMaxAtlasPoints = 1024;

}  // namespace

// Runs the stages one after another and stops at the first failure with exit code 1. Nothing here
// removes what earlier stages wrote, so a failed run can leave a partly filled output folder.
int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Each option takes a value, so an option in last place is refused before its name is
        // looked at.
        if (i + 1 >= argc) return usage();
        std::string v = argv[++i];
        if (a == "--frames")
            o.frames = v;
        else if (a == "--texts")
            o.texts = v;
        else if (a == "--out")
            o.out = v;
        else if (a == "--scan")
            o.scan.push_back(v);
        else
            return usage();
    }
    if (o.frames.empty() || o.out.empty()) return usage();

    // The scale is pixels per point: a frame 100 points wide covers 100 pixels in sd and 200 in
    // hd.
    std::vector<OutputFolder> folders = {{o.out + "/sd", 1}, {o.out + "/hd", 2}};
    // The parent has to come before sd and hd, because `makeFolder` does not create missing
    // parents.
    if (!makeFolder(o.out)) {
        std::fprintf(stderr, "cannot create %s\n", o.out.c_str());
        return 1;
    }
    for (const OutputFolder& f : folders) {
        if (!makeFolder(f.path)) {
            std::fprintf(stderr, "cannot create %s\n", f.path.c_str());
            return 1;
        }
    }

    std::vector<FrameSpec> frames;
    std::string error;
    if (!readFrameList(o.frames, frames, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("[content] %zu frames listed in %s\n", frames.size(), o.frames.c_str());

    // Atlases, in a fixed order so the output never depends on map iteration.
    std::map<std::string, std::vector<AtlasEntry>> atlases;
    // These point into `frames`, which must not grow or be reordered once the loop below has
    // started.
    std::vector<const FrameSpec*> pictures;
    // Each frame is painted once on its own at scale 1 first: that finds unknown recipes and
    // records, in points, the captions and boxes the layout check reads.
    std::vector<FrameRegions> regions;
    for (const FrameSpec& f : frames) {
        std::string paintError;
        {
            Canvas probe(f.width, f.height, 1);
            FrameRegions painted{f.name, {}};
            // The recorder holds the address of a local, so it is reset straight after painting,
            // ahead of the failure return and of the move of `painted`.
            setRegionRecorder(&painted.regions);
            const bool paintedOk = paintFrame(probe.cr(), f, paintError);
            setRegionRecorder(nullptr);
            if (!paintedOk) {
                std::fprintf(stderr, "%s\n", paintError.c_str());
                return 1;
            }
            // Frames that recorded nothing are left out, so the count printed later can be lower
            // than the number of frames listed.
            if (!painted.regions.empty()) regions.push_back(std::move(painted));
        }
        // The atlas name "file" marks a frame that becomes a picture of its own instead of a part
        // of a page.
        if (f.atlas == "file") {
            pictures.push_back(&f);
            continue;
        }
        // The lambda keeps its own copy of the spec, since it is called after this iteration has
        // ended. It drops the error text because the same frame has already been painted
        // successfully above.
        FrameSpec copy = f;
        atlases[f.atlas].push_back({f.name, f.width, f.height, f.trim, [copy](cairo_t* cr) {
                                        std::string ignored;
                                        paintFrame(cr, copy, ignored);
                                    }});
    }
    // Page widths are in points, so 1024 gives 2048 pixels in hd. Only atlases in this table are
    // built; a new atlas name in the frame list needs a row here too.
    const std::pair<const char*, double> pages[] = {{"zav_parts_1", 512},
                                                    {"game_parts_1", 1024},
                                                    {"game_parts_2", 1024},
                                                    {"other_parts_1", 1024}};
    for (const auto& [stem, pageWidth] : pages) {
        // Indexing the map adds an empty list for an atlas without frames, so `buildAtlas` is
        // called for it all the same.
        std::printf("[content] atlas %s: %zu frames...\n", stem, atlases[stem].size());
        std::fflush(stdout);
        AtlasResult result;
        if (!buildAtlas(stem, atlases[stem], folders, AtlasIndex::PropertyList, pageWidth,
                        kMaxAtlasPoints, result, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::printf("[content]   page %s x %s points (hd %s x %s pixels)\n",
                    formatNumber(result.pageWidth).c_str(), formatNumber(result.pageHeight).c_str(),
                    formatNumber(result.pageWidth * 2).c_str(),
                    formatNumber(result.pageHeight * 2).c_str());
    }
    // Pictures are painted afresh for each folder at its scale, not resized from one another. The
    // frame name serves as the file name unchanged, so it has to carry its own extension.
    for (const FrameSpec* f : pictures) {
        std::printf("[content] picture %s\n", f->name.c_str());
        for (const OutputFolder& folder : folders) {
            Canvas canvas(f->width, f->height, folder.scale);
            if (!paintFrame(canvas.cr(), *f, error) ||
                !canvas.writePng(folder.path + "/" + f->name)) {
                std::fprintf(stderr, "cannot draw %s: %s\n", f->name.c_str(), error.c_str());
                return 1;
            }
        }
    }

    // One file beside sd and hd is enough, as the regions are in points and hold for both scales.
    const std::string regionsFile = o.out + "/layout_regions.txt";
    if (!writeRegions(regionsFile, regions)) {
        std::fprintf(stderr, "cannot write %s\n", regionsFile.c_str());
        return 1;
    }
    std::printf("[content] painted captions and boxes of %zu frames in %s\n", regions.size(),
                regionsFile.c_str());

    // Fonts: every character of the game's texts.
    Charset characters;
    addBaseCharacters(characters);
    // Leaving out `--texts` is fine, but a list that was named and cannot be read ends the run, so
    // no font is baked without its characters.
    if (!o.texts.empty() && !collectFromTextFile(o.texts, characters)) {
        std::fprintf(stderr, "cannot read %s\n", o.texts.c_str());
        return 1;
    }
    int files = 0;
    for (const std::string& folder : o.scan) files += collectFromSources(folder, characters);
    std::printf("[content] %zu characters (from %d source files and the text list)\n",
                characters.size(), files);
    // Labels are scaled by half the content scale factor, so both folders take the same
    // pixel sizes and the text keeps its size in points.
    const FontStyle fonts[] = {
        {"fnt_24", 24, 0, false, 1024},        {"fnt_24_b_stroke", 24, 2.5, true, 1024},
        {"fnt_36_stroke", 36, 3, false, 1024}, {"fnt_total_score", 32, 3, true, 1024},
        {"fnt_version", 20, 2, false, 1024},
    };
    // `bakeFont` gets bare paths without scales, as both folders take the same pixel sizes.
    std::vector<std::string> fontFolders;
    for (const OutputFolder& f : folders) fontFolders.push_back(f.path);
    // All styles share the one character set, so it must be complete before this loop.
    for (const FontStyle& style : fonts) {
        BakedFont baked;
        if (!bakeFont(style, characters, fontFolders, baked, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::printf("[content] font %s: %d glyphs, page %dx%d\n", style.name.c_str(), baked.glyphs,
                    baked.pageWidth, baked.pageHeight);
        std::fflush(stdout);
    }

    std::printf("[content] skeleton game_buzzkin...\n");
    std::fflush(stdout);
    if (!writeBuzzkinSkeleton(folders, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("[content] skeleton game_levelup...\n");
    if (!writeLevelupSkeleton(folders, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("[content] done: %s/sd and %s/hd\n", o.out.c_str(), o.out.c_str());
    return 0;
}
