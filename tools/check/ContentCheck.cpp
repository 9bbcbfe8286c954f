// Reads the generated content back and checks it against what the game asks for: every listed
// frame in the atlases and inside its page, full-screen pictures at their size, every font
// covering the game's characters, the skeletons' skins, animations and regions, the sounds,
// and every frame name written in the game's sources.
//
//   buzzkin_content_check --frames tools/frames.txt --texts tools/texts.txt --res Resources
//                         [--scan Classes --scan jni ...]

#include <cairo.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/Charset.h"
#include "content/FrameList.h"
#include "content/SkeletonWriter.h"

using namespace content;

namespace {

// main() reads the frame list, gathers the characters the fonts must hold, then checks the sd and
// hd folders for atlases, pictures, fonts and skeletons, and after them the sounds and the names
// used in scanned sources. A failed check calls fail() and the run goes on, so one run can report
// problems of many kinds. The count kept here decides between exit codes 0 and 1; 2 means bad
// arguments or an unreadable frame list. Font pages found on the way are passed to the source
// check, so the fonts must come first. The readers parse the generator's own layout, not the
// formats in general.
int g_failures = 0;

// Counts each problem but prints only the first 60, so that a badly broken folder does not flood
// the output. The total is reported by main().
void fail(const std::string& what) {
    ++g_failures;
    if (g_failures <= 60) std::printf("FAIL %s\n", what.c_str());
}

// A file that cannot be opened gives an empty string, just like an empty file, and the content
// checks report both as missing.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool fileExists(const std::string& path) {
    return bool(std::ifstream(path));
}

/// Pixel size of a PNG, or false.
bool pngSize(const std::string& path, int& w, int& h) {
    // Cairo returns a surface even when loading fails and keeps the error in its status, so it is
    // destroyed in both cases. On failure w and h are left as they were, which is why callers
    // start them at 0.
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
    if (ok) w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    cairo_surface_destroy(s);
    return ok;
}

// Picks out the decimal numbers whatever stands between them: "{{2,3},{40,50}}" gives 2, 3, 40 and
// 50. Callers check how many came back before using them.
std::vector<double> numbers(const std::string& text) {
    std::vector<double> out;
    std::regex number(R"(-?[0-9]+(\.[0-9]+)?)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number);
         it != std::sregex_iterator(); ++it)
        out.push_back(std::stod(it->str()));
    return out;
}

// The frame's rectangle on the page, and its size before trimming, in pixels.
struct PlistFrame {
    double x, y, w, h, sourceW, sourceH;
};

/// The frames of a property list written by the generator (one key per line).
std::map<std::string, PlistFrame> readPlist(const std::string& text, std::string& texture) {
    std::map<std::string, PlistFrame> frames;
    std::istringstream in(text);
    std::string line, current, pendingKey;
    // Counts the open dictionaries: 1 is the root, 2 a section such as the frames, 3 a single
    // frame. Depth and the last key together tell what a value belongs to.
    int depth = 0;
    PlistFrame frame{};
    // Takes the text between the line's first closing bracket and its last opening one, so a key
    // or value must start and end on one line. Without an end tag the result is empty.
    auto value = [](const std::string& l) {
        size_t a = l.find('>'), b = l.rfind('<');
        return (a == std::string::npos || b <= a) ? std::string() : l.substr(a + 1, b - a - 1);
    };
    while (std::getline(in, line)) {
        if (line.find("<dict>") != std::string::npos) {
            ++depth;
            // The last key before a dictionary at depth 3 is the frame's name. Starting from
            // zeroes keeps the previous frame's values out of one that lacks a key.
            if (depth == 3) current = pendingKey, frame = PlistFrame{};
            continue;
        }
        if (line.find("</dict>") != std::string::npos) {
            // The frame is stored once its dictionary ends and all its keys are read. The depth is
            // lowered afterwards, because the test needs the level being closed.
            if (depth == 3 && !current.empty()) frames[current] = frame;
            --depth;
            continue;
        }
        if (line.find("<key>") != std::string::npos) {
            pendingKey = value(line);
            continue;
        }
        if (line.find("<string>") == std::string::npos) continue;
        std::vector<double> n = numbers(value(line));
        // A value with the wrong count of numbers is passed over, and the fields stay 0.
        if (depth == 3 && pendingKey == "frame" && n.size() == 4)
            frame.x = n[0], frame.y = n[1], frame.w = n[2], frame.h = n[3];
        if (depth == 3 && pendingKey == "sourceSize" && n.size() == 2)
            frame.sourceW = n[0], frame.sourceH = n[1];
        if (depth == 2 && pendingKey == "textureFileName") texture = value(line);
    }
    return frames;
}

struct AtlasRegion {
    double x = 0, y = 0, w = 0, h = 0;
};

// Tells lines apart by their form. One without a colon is a name: the page if it ends in .png,
// otherwise a region. Indented lines with a colon belong to the region named last.
std::map<std::string, AtlasRegion> readSkeletonAtlas(const std::string& text, std::string& page) {
    std::map<std::string, AtlasRegion> regions;
    std::istringstream in(text);
    std::string line, current;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (line.find(':') == std::string::npos) {
            if (line.size() > 4 && line.compare(line.size() - 4, 4, ".png") == 0)
                page = line;
            else
                current = line, regions[current] = AtlasRegion{};
            continue;
        }
        // Skips the page's own settings, which come before any region or are not indented.
        // Otherwise the page's size could be taken for a region's.
        if (current.empty() || line[0] != ' ') continue;
        std::vector<double> n = numbers(line);
        if (line.find("xy:") != std::string::npos && n.size() == 2)
            regions[current].x = n[0], regions[current].y = n[1];
        if (line.find("size:") != std::string::npos && n.size() == 2)
            regions[current].w = n[0], regions[current].h = n[1];
    }
    return regions;
}

// Checks each atlas both ways: what the plist holds must lie inside the page and be in no other
// atlas, and what the list puts there must be present at the right size. If the plist or page is
// missing, the rest of that atlas is skipped, so its frames are not reported one by one.
void checkAtlases(const std::string& dir, double scale, const std::vector<FrameSpec>& frames) {
    // Kept across the four atlases to find a name held by two of them, which would be ambiguous
    // because frames are asked for by name alone.
    std::map<std::string, std::string> atlasOf;
    for (const char* stem : {"zav_parts_1", "game_parts_1", "game_parts_2", "other_parts_1"}) {
        std::string texture;
        auto found = readPlist(readAll(dir + "/" + stem + ".plist"), texture);
        int w = 0, h = 0;
        // A missing plist reads as empty text and leaves the texture name empty, so it is caught
        // here as well.
        if (texture != std::string(stem) + ".png" || !pngSize(dir + "/" + texture, w, h)) {
            fail(dir + "/" + stem + ": missing plist or page picture");
            continue;
        }
        if (w > 2048 || h > 2048) fail(dir + "/" + stem + ".png is larger than 2048x2048");
        for (const auto& [name, f] : found) {
            if (atlasOf.count(name)) fail(name + " is in both " + atlasOf[name] + " and " + stem);
            atlasOf[name] = stem;
            if (f.x < 0 || f.y < 0 || f.x + f.w > w || f.y + f.h > h)
                fail(dir + "/" + stem + ": " + name + " lies outside the page");
        }
        for (const FrameSpec& desc : frames) {
            if (desc.atlas != stem) continue;
            auto it = found.find(desc.name);
            if (it == found.end()) {
                fail(dir + "/" + stem + ": frame " + desc.name + " is missing");
                continue;
            }
            const PlistFrame& f = it->second;
            // Listed sizes are in points: a frame listed as 20x20 needs a source of 40x40 pixels
            // in hd.
            if (std::abs(f.sourceW - desc.width * scale) > 0.01 ||
                std::abs(f.sourceH - desc.height * scale) > 0.01)
                fail(dir + ": " + desc.name + " has the wrong source size");
            // Trimming only takes away, so the part kept on the page cannot be larger than the
            // source.
            if (f.w > f.sourceW + 0.01 || f.h > f.sourceH + 0.01)
                fail(dir + ": " + desc.name + " keeps more than its source");
        }
    }
    for (const FrameSpec& desc : frames) {
        if (desc.atlas != "file") continue;
        int w = 0, h = 0;
        // The order matters: the sizes are compared only once pngSize() has filled them in.
        if (!pngSize(dir + "/" + desc.name, w, h) || w != int(desc.width * scale) ||
            h != int(desc.height * scale))
            fail(dir + "/" + desc.name + ": missing or of the wrong size");
    }
}

/// Also collects the pages' file names into `pages`: the sources may name them, to preload them.
void checkFonts(const std::string& dir, const Charset& characters, std::set<std::string>& pages) {
    for (const char* name :
         {"fnt_24", "fnt_24_b_stroke", "fnt_36_stroke", "fnt_total_score", "fnt_version"}) {
        std::string text = readAll(dir + "/" + name + ".fnt");
        if (text.empty()) {
            fail(dir + "/" + name + ".fnt is missing");
            continue;
        }
        std::smatch m;
        std::string page;
        // The page's name is taken from the font file itself; without a page line it stays empty
        // and the next check fails.
        if (std::regex_search(text, m, std::regex("page id=0 file=\"([^\"]+)\""))) page = m[1];
        int pw = 0, ph = 0;
        if (page.empty() || !pngSize(dir + "/" + page, pw, ph)) {
            fail(dir + "/" + name + ": page picture missing");
            continue;
        }
        pages.insert(page);
        std::set<char32_t> ids;
        // Relies on the fields standing in this order. A glyph line written otherwise does not
        // match, and its character then counts as missing if the game needs it.
        std::regex charLine(R"(char id=(\d+) x=(\d+) y=(\d+) width=(\d+) height=(\d+))");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), charLine);
             it != std::sregex_iterator(); ++it) {
            const std::smatch& c = *it;
            ids.insert(static_cast<char32_t>(std::stoul(c[1])));
            int x = std::stoi(c[2]), y = std::stoi(c[3]), w = std::stoi(c[4]), h = std::stoi(c[5]);
            if (x + w > pw || y + h > ph) fail(dir + "/" + name + ": glyph outside its page");
        }
        // One failure per font, however many characters it lacks, with at most eight shown, so a
        // single font cannot use up the 60 printed lines.
        int missing = 0;
        std::string examples;
        for (char32_t c : characters) {
            if (ids.count(c)) continue;
            if (++missing <= 8) examples += encodeUtf8(c);
        }
        if (missing > 0)
            fail(dir + "/" + name + ": " + std::to_string(missing) + " characters missing (" +
                 examples + ")");
    }
}

void checkSkeleton(const std::string& dir, const std::string& stem,
                   const std::vector<std::string>& skins,
                   const std::vector<std::string>& animations) {
    // The false turns exceptions off: a missing or broken file gives a discarded value to test
    // for.
    nlohmann::json root =
        nlohmann::json::parse(readAll(dir + "/" + stem + ".json"), nullptr, false);
    if (root.is_discarded()) {
        fail(dir + "/" + stem + ".json is missing or not JSON");
        return;
    }
    std::string page;
    auto regions = readSkeletonAtlas(readAll(dir + "/" + stem + ".atlas"), page);
    int pw = 0, ph = 0;
    // The function goes on without a page, and with the page size at 0 the regions are then
    // reported as outside it too.
    if (page.empty() || !pngSize(dir + "/" + page, pw, ph)) fail(dir + "/" + stem + ": no page");
    // A region whose size line was not read still has width 0 and is caught by the first test.
    for (const auto& [name, r] : regions)
        if (r.w <= 0 || r.x + r.w > pw || r.y + r.h > ph)
            fail(dir + "/" + stem + ": region " + name + " outside its page");
    // Indexing adds a null where the key is absent, and contains() on null is false, so an object
    // without skins reports each name and does not throw.
    for (const std::string& skin : skins)
        if (!root["skins"].contains(skin)) fail(dir + "/" + stem + ": skin " + skin + " missing");
    for (const std::string& a : animations)
        if (!root["animations"].contains(a))
            fail(dir + "/" + stem + ": animation " + a + " missing");
    // Goes through skin, slot and attachment. An attachment may leave out its name, and then its
    // key in the slot is the region to look for.
    for (auto& skin : root["skins"].items())
        for (auto& slot : skin.value().items())
            for (auto& att : slot.value().items()) {
                std::string region = att.value().value("name", att.key());
                if (!regions.count(region))
                    fail(dir + "/" + stem + ": region " + region + " of skin " + skin.key() +
                         " missing");
            }
}

/// Frame names written in the game's sources (patterns and atlas pages left out).
std::set<std::string> framesInSources(const std::vector<std::string>& folders) {
    std::set<std::string> names;
    // The whole literal must be letters, digits and underscores before .png, so
    // "game_item_%02d.png" is left out because of its percent sign.
    std::regex literal(R"re("([A-Za-z0-9_]+\.png)")re");
    for (const std::string& folder : folders) {
        FILE* p = popen(
            ("find '" + folder + "' -name '*.cpp' -o -name '*.h' 2>/dev/null | sort").c_str(), "r");
        if (!p) continue;
        char buffer[4096];
        while (fgets(buffer, sizeof buffer, p)) {
            std::string path = buffer;
            // fgets keeps the line break, which would make the path impossible to open.
            if (!path.empty() && path.back() == '\n') path.pop_back();
            std::string text = readAll(path);
            for (auto it = std::sregex_iterator(text.begin(), text.end(), literal);
                 it != std::sregex_iterator(); ++it)
                names.insert((*it)[1]);
        }
        pclose(p);
    }
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    std::string framesPath, textsPath, res;
    std::vector<std::string> scan;
    // Arguments come in pairs of option and value. The bound keeps argv[i + 1] in range, so a last
    // option without a value is ignored, and an unknown pair is passed over. Each --scan adds a
    // folder.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        if (a == "--frames")
            framesPath = v;
        else if (a == "--texts")
            textsPath = v;
        else if (a == "--res")
            res = v;
        else if (a == "--scan")
            scan.push_back(v);
    }
    // Only these two are required. Without --texts the fonts are held to fewer characters, and
    // without --scan the source check is left out as well.
    if (framesPath.empty() || res.empty()) {
        std::fprintf(stderr,
                     "usage: buzzkin_content_check --frames F --texts T --res DIR "
                     "[--scan DIR]...\n");
        return 2;
    }
    std::vector<FrameSpec> frames;
    std::string error;
    if (!readFrameList(framesPath, frames, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // What each font must cover: the base characters, those of the texts file and those in the
    // string literals of the scanned folders.
    Charset characters;
    addBaseCharacters(characters);
    if (!textsPath.empty()) collectFromTextFile(textsPath, characters);
    for (const std::string& folder : scan) collectFromSources(folder, characters);

    // One skin named pr and two for each of 36 ids make 1 + 2 * 36 = 73 names.
    std::vector<std::string> beeSkins = {"pr"};
    char name[16];
    for (int id = 1; id <= 36; ++id) {
        std::snprintf(name, sizeof name, "%02d_baby", id);
        beeSkins.push_back(name);
        std::snprintf(name, sizeof name, "%02d_adult", id);
        beeSkins.push_back(name);
    }
    std::vector<std::string> beeAnimations = {
        "grow_baby",      "grow_adult_01",  "grow_adult_02",     "fly_ready", "fly",
        "fly_collect_01", "fly_collect_02", "fly_collect_tired", "fly_throw", "fly_throw_tired",
        "fly_away",       "fly_away_tired", "fly_byebye",        "pr"};
    // Passed below both as skins and as animations, since each banner uses the same name for the
    // two.
    std::vector<std::string> banners = {"levelup", "new_recipe", "new_item", "complete", "new_bee"};

    std::set<std::string> fontPages;
    // hd has two pixels per point, so listed sizes are doubled there. Fonts and skeletons are
    // measured against their own page pictures and need no scale.
    for (const auto& [folder, scale] : {std::pair<std::string, double>{"sd", 1}, {"hd", 2}}) {
        std::string dir = res + "/" + folder;
        std::printf("[check] %s: atlases, pictures, fonts, skeletons\n", dir.c_str());
        checkAtlases(dir, scale, frames);
        checkFonts(dir, characters, fontPages);
        checkSkeleton(dir, "game_buzzkin", beeSkins, beeAnimations);
        checkSkeleton(dir, "game_levelup", banners, banners);
    }

    std::printf("[check] sounds in %s\n", res.c_str());
    for (const char* sound :
         {"game_bgm",      "zav_click",         "game_start",        "game_stop",
          "game_handclap", "game_result_score", "game_control_open", "game_control_close",
          "game_bee_born", "game_bee_grow",     "game_bee_collect",  "game_honey",
          "game_diamond",  "game_nest",         "game_room",         "game_pot",
          "game_daily",    "game_msg",          "game_levelup",      "game_new"}) {
        // Sounds are checked for presence only, and once, because they lie beside the sd and hd
        // folders and not in them.
        if (!fileExists(res + "/" + sound + ".mp3")) fail(std::string(sound) + ".mp3 is missing");
    }

    if (!scan.empty()) {
        // Names the sources may use: the listed frames and pictures, the pages of atlases and
        // skeletons, and the font pages gathered above. The list stands in for the atlases here,
        // as checkAtlases() has already compared the two.
        std::set<std::string> known;
        for (const FrameSpec& f : frames) known.insert(f.name);
        for (const char* page : {"zav_parts_1.png", "game_parts_1.png", "game_parts_2.png",
                                 "other_parts_1.png", "game_buzzkin.png", "game_levelup.png"})
            known.insert(page);
        known.insert(fontPages.begin(), fontPages.end());
        // A set, so a name written in many places is reported once.
        std::set<std::string> used = framesInSources(scan);
        std::printf("[check] %zu frame names written in the sources\n", used.size());
        for (const std::string& n : used)
            if (!known.count(n)) fail("the sources ask for " + n + ", which no atlas holds");
    }

    if (g_failures) {
        std::printf("[check] %d problem(s)\n", g_failures);
        return 1;
    }
    std::printf("[check] all content present (%zu frames, %zu characters)\n", frames.size(),
                characters.size());
    return 0;
}
