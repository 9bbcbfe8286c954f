/*
 * Produces two animated skeletons, the buzzkins and the announcement banners, each as a packed
 * picture atlas plus a JSON description. Pictures are listed as drawing callbacks, buildAtlas
 * paints and packs them, and only if that succeeds is the JSON put together and written to the
 * output folders. Bones, slots, skins and animations refer to each other by plain strings, and a
 * region must carry the name of its picture, so a renamed part has to be changed wherever its
 * string occurs. The public name lists come from the same tables as the JSON, which keeps them in
 * step.
 */
#include "content/SkeletonWriter.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "content/BeePainter.h"
#include "content/Canvas.h"
#include "content/FramePainter.h"

namespace content {

namespace {

// [SECTION] a small JSON writer --------------------------------------------------------------

std::string num(double v) {
    // Leftovers of rounding below 1e-9, and a negative zero, become plain 0, so they don't put
    // noise into the JSON.
    return formatNumber(std::fabs(v) < 1e-9 ? 0 : v);
}
std::string quote(const std::string& s) {
    // Nothing is escaped, so a string with a quote or a backslash would break the JSON. The names
    // passed in here are plain identifiers.
    return "\"" + s + "\"";
}

// One moment of a timeline in seconds. The values are written in the order they are stored: angle
// for rotation, x and y for translation and scale.
struct Key {
    double time;
    std::vector<std::pair<std::string, double>> values;
};

// The keys are written in the given order and never sorted, so callers must list them by rising
// time.
std::string keys(const std::vector<Key>& list) {
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i) {
        out += (i ? ", " : "") + std::string("{\"time\": ") + num(list[i].time);
        for (const auto& v : list[i].values) out += ", " + quote(v.first) + ": " + num(v.second);
        out += "}";
    }
    return out + "]";
}

/// Keys of one value over a loop: a list of (time, value) pairs.
std::vector<Key> angleKeys(std::initializer_list<std::pair<double, double>> points) {
    std::vector<Key> out;
    for (const auto& p : points) out.push_back({p.first, {{"angle", p.second}}});
    return out;
}
// A triple is time, x, y. It serves the translations; scale keys are written out where they are
// used.
std::vector<Key> xyKeys(std::initializer_list<std::tuple<double, double, double>> points) {
    std::vector<Key> out;
    for (const auto& p : points)
        out.push_back({std::get<0>(p), {{"x", std::get<1>(p)}, {"y", std::get<2>(p)}}});
    return out;
}

// The changes to one bone during an animation. A channel left empty doesn't appear in the JSON at
// all.
struct BoneAnim {
    std::string bone;
    std::vector<Key> rotate, translate, scale;
};
// The times at which a slot changes its picture. An empty attachment name means that the slot
// shows nothing from then on.
struct SlotAnim {
    std::string slot;
    std::vector<std::pair<double, std::string>> attachment;
};
struct Animation {
    std::string name;
    double duration;
    std::vector<BoneAnim> bones;
    std::vector<SlotAnim> slots;
};

// Bones and slots are left out when empty instead of being written as empty objects. The duration
// is written on its own, as keys may end before it.
std::string animationJson(const Animation& a) {
    std::ostringstream out;
    out << "    " << quote(a.name) << ": {\n      \"duration\": " << num(a.duration);
    if (!a.bones.empty()) {
        out << ",\n      \"bones\": {";
        for (size_t i = 0; i < a.bones.size(); ++i) {
            const BoneAnim& b = a.bones[i];
            out << (i ? "," : "") << "\n        " << quote(b.bone) << ": {";
            bool first = true;
            // Any of the three channels may be missing, so the comma depends on whether one was
            // already written and not on the channel's position.
            auto add = [&](const char* name, const std::vector<Key>& k) {
                if (k.empty()) return;
                out << (first ? "" : ", ") << quote(name) << ": " << keys(k);
                first = false;
            };
            add("rotate", b.rotate);
            add("translate", b.translate);
            add("scale", b.scale);
            out << "}";
        }
        out << "\n      }";
    }
    if (!a.slots.empty()) {
        out << ",\n      \"slots\": {";
        for (size_t i = 0; i < a.slots.size(); ++i) {
            const SlotAnim& s = a.slots[i];
            out << (i ? "," : "") << "\n        " << quote(s.slot) << ": {\"attachment\": [";
            for (size_t k = 0; k < s.attachment.size(); ++k) {
                out << (k ? ", " : "") << "{\"time\": " << num(s.attachment[k].first)
                    << ", \"name\": ";
                // Null must stand without quotes here; quoted, it would name an attachment called
                // null.
                out << (s.attachment[k].second.empty() ? "null" : quote(s.attachment[k].second))
                    << "}";
            }
            out << "]}";
        }
        out << "\n      }";
    }
    out << "\n    }";
    return out.str();
}

// One picture in a skin. Animations ask for it by slot and name, and the skin decides through
// region which picture of the atlas that is. This is how one set of animations serves all the
// buzzkins. The offset is measured from the slot's bone, with y upwards.
struct Attachment {
    std::string slot, name, region;
    double x, y, width, height;
};

// Gathers neighbouring attachments of the same slot into one JSON object. The list must be grouped
// by slot: a slot that came back later would open a second object under the same key. The slot
// name must not be empty, since an empty currentSlot means that no object is open yet.
std::string skinJson(const std::string& skin, const std::vector<Attachment>& list) {
    std::ostringstream out;
    out << "    " << quote(skin) << ": {";
    std::string currentSlot;
    bool firstSlot = true;
    for (size_t i = 0; i < list.size(); ++i) {
        const Attachment& a = list[i];
        if (a.slot != currentSlot) {
            if (!currentSlot.empty()) out << "}";
            out << (firstSlot ? "" : ",") << "\n      " << quote(a.slot) << ": {";
            currentSlot = a.slot;
            firstSlot = false;
        } else {
            out << ", ";
        }
        out << quote(a.name) << ": {\"name\": " << quote(a.region) << ", \"x\": " << num(a.x)
            << ", \"y\": " << num(a.y) << ", \"width\": " << num(a.width)
            << ", \"height\": " << num(a.height) << "}";
    }
    // The loop closes a slot only when the next one begins, so the last is closed here. An empty
    // list has opened none.
    if (!currentSlot.empty()) out << "}";
    out << "\n    }";
    return out.str();
}

bool writeText(const std::string& path, const std::string& text) {
    // Binary mode keeps the line ends as they are on all platforms. If the file doesn't open, the
    // write below fails as well and the result is false.
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out);
}

// [SECTION] the buzzkin -------------------------------------------------------------------

const double kBeeBox = 90;  // units: the picture box of one buzzkin
// Wing roots inside the box, in skeleton units (y up, box centre at the origin).
const double kWingFrontX = 4, kWingFrontY = 20;
// A wing's bone sits at its root so that the wing turns about that point. The wing pictures share
// the body's 90-unit box, so writeBuzzkinSkeleton moves them back by the same amounts, and at rest
// they fall exactly over the body. Changing a root therefore moves the pivot and not the resting
// picture.
const double kWingBackX = 15, kWingBackY = 17;

// Pads with a zero, so 7 becomes 07 and the skin is called 07_baby.
std::string twoDigits(int n) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

/// Wing flapping keys over `period` seconds, repeated `count` times.
std::vector<Key> flap(double period, double amplitude, int count, double phase = 0) {
    std::vector<Key> out;
    // Gives 2 × count + 1 keys, half a period apart, starting and ending in the same position so
    // that a loop closes without a jump. A period of 0.25, amplitude 16 and count 4 give 9 keys
    // from 0 to 1.0 s, alternating between 6.4 and -16 degrees. The phase is an angle added to all
    // of them, not a delay.
    for (int i = 0; i <= count * 2; ++i)
        out.push_back(
            {i * period / 2, {{"angle", (i % 2 ? -amplitude : amplitude * 0.4) + phase}}});
    return out;
}

std::vector<Key> bob(double period, double height, int count) {
    std::vector<Key> out;
    for (int i = 0; i <= count * 2; ++i)
        out.push_back({i * period / 2, {{"x", 0}, {"y", i % 2 ? height : 0}}});
    return out;
}

SlotAnim show(const std::string& slot, const std::string& attachment, double at = 0) {
    SlotAnim s{slot, {}};
    // A picture that is to appear later is first hidden at time 0, or the slot would keep its
    // former state until then. An empty attachment name hides the slot.
    if (at > 0) s.attachment.push_back({0, ""});
    s.attachment.push_back({at, attachment});
    return s;
}

// Builds all buzzkin animations anew on each call. They name only bones, slots and attachments,
// never an id, so they fit babies and adults alike. The order here is also the order in
// buzzkinAnimationNames and in the JSON.
std::vector<Animation> buzzkinAnimations() {
    std::vector<Animation> list;
    // All four extra slots get a key even when they stay hidden. The animation then states what is
    // visible and doesn't depend on the slots' initial state, where the sign is set to show.
    auto optional = [](bool load, bool sweat, bool heart, bool sign) {
        return std::vector<SlotAnim>{
            show("load", load ? "load" : ""), show("sweat", sweat ? "sweat" : ""),
            show("heart", heart ? "heart" : ""), show("sign", sign ? "sign" : "")};
    };
    // The result holds wing_front at index 0 and wing_back at index 1, and the body is appended
    // after them. The back wing swings a fifth less and is turned by 4 degrees, so the two don't
    // cover each other. Its keys run for period × count, which for grow_baby is 0.6 × 2 = 1.2 s,
    // the whole animation.
    auto wings = [](double period, double amplitude, int count) {
        return std::vector<BoneAnim>{
            {"wing_front", flap(period, amplitude, count), {}, {}},
            {"wing_back", flap(period, amplitude * 0.8, count, 4), {}, {}}};
    };
    {
        Animation a{"grow_baby", 1.2, wings(0.6, 10, 2), optional(false, false, false, false)};
        // The body gets wider as it gets lower and narrower as it gets taller, so it seems to keep
        // its bulk while it breathes.
        a.bones.push_back({"body",
                           {},
                           {},
                           {{0, {{"x", 1}, {"y", 1}}},
                            {0.3, {{"x", 1.06}, {"y", 0.94}}},
                            {0.6, {{"x", 1}, {"y", 1}}},
                            {0.9, {{"x", 0.96}, {"y", 1.04}}},
                            {1.2, {{"x", 1}, {"y", 1}}}}});
        list.push_back(a);
    }
    {
        Animation a{"grow_adult_01", 1.0, wings(0.25, 16, 4), optional(false, false, false, false)};
        a.bones.push_back({"body", {}, bob(1.0, 4, 1), {}});
        list.push_back(a);
    }
    {
        Animation a{"grow_adult_02", 1.2, wings(0.3, 16, 4), optional(false, false, false, false)};
        a.bones.push_back(
            {"body", angleKeys({{0, 0}, {0.3, 6}, {0.6, 0}, {0.9, -6}, {1.2, 0}}), {}, {}});
        list.push_back(a);
    }
    {
        Animation a{"fly_ready", 0.5, wings(0.1, 24, 5), optional(false, false, false, false)};
        // A crouch and a leap: the body sinks 4 and flattens at 0.2 s, stretches at 0.35 s and
        // ends 6 above its start. It doesn't return to where it began, so repeating it would show
        // a jump.
        a.bones.push_back({"body",
                           {},
                           xyKeys({{0, 0, 0}, {0.2, 0, -4}, {0.5, 0, 6}}),
                           {{0, {{"x", 1}, {"y", 1}}},
                            {0.2, {{"x", 1.1}, {"y", 0.9}}},
                            {0.35, {{"x", 0.94}, {"y", 1.08}}},
                            {0.5, {{"x", 1}, {"y", 1}}}}});
        list.push_back(a);
    }
    // The frame of all flying animations: four wing beats, and a body bob of twice that period
    // done twice, so both end together. A period of 0.12 gives 0.48 s. With sweat the wings swing
    // 14 degrees instead of 26 and the body dips where it otherwise rises. The tilt has equal keys
    // at both ends, which holds it through the loop.
    auto flying = [&](const std::string& name, double period, bool load, bool sweat, double tilt) {
        Animation a{name, period * 4, wings(period, sweat ? 14 : 26, 4),
                    optional(load, sweat, false, false)};
        a.bones.push_back({"body",
                           angleKeys({{0, tilt}, {period * 4, tilt}}),
                           bob(period * 2, sweat ? -3 : 3, 2),
                           {}});
        return a;
    };
    list.push_back(flying("fly", 0.12, false, false, 0));
    list.push_back(flying("fly_collect_01", 0.12, true, false, 0));
    {
        Animation a = flying("fly_collect_02", 0.12, true, false, 0);
        // Index 2 is the body, after the two wings from wings(). The constant tilt is replaced by
        // a rocking whose last key, 0.48, must match 4 × 0.12.
        a.bones[2].rotate = angleKeys({{0, 0}, {0.12, 8}, {0.24, 0}, {0.36, -8}, {0.48, 0}});
        list.push_back(a);
    }
    list.push_back(flying("fly_collect_tired", 0.22, true, true, -12));
    list.push_back(flying("fly_away", 0.12, false, false, 0));
    list.push_back(flying("fly_away_tired", 0.22, false, true, -12));
    // The body swings back, then the load drops. The times are shares of the duration: for 0.7 s
    // the body is tilted furthest at 0.245 s and the load has fallen by 0.42 s.
    auto throwing = [&](const std::string& name, double duration, bool tired) {
        Animation a{name, duration, wings(duration / 6, tired ? 14 : 24, 3), {}};
        a.bones.push_back({"body",
                           angleKeys({{0, 0},
                                      {duration * 0.35, tired ? 18 : 26},
                                      {duration * 0.7, tired ? 10 : 0},
                                      {duration, 0}}),
                           {},
                           {}});
        // The second last and last keys are equal, so the load stays put once it has arrived.
        a.bones.push_back({"load_bone",
                           {},
                           xyKeys({{0, 0, 0},
                                   {duration * 0.35, -8, -6},
                                   {duration * 0.6, -14, -40},
                                   {duration, -14, -40}}),
                           {}});
        // The load disappears at the same 0.6 share at which its bone comes to rest in the pot;
        // the two have to be changed together. The slots are listed by hand because the load needs
        // two keys, which optional() can't give.
        a.slots = {SlotAnim{"load", {{0, "load"}, {duration * 0.6, ""}}},
                   show("sweat", tired ? "sweat" : ""), show("heart", ""), show("sign", "")};
        return a;
    };
    list.push_back(throwing("fly_throw", 0.7, false));
    list.push_back(throwing("fly_throw_tired", 0.9, true));
    {
        Animation a{"fly_byebye", 0.8, wings(0.1, 26, 4), {}};
        a.bones.push_back(
            {"body", angleKeys({{0, 0}, {0.2, -10}, {0.4, 10}, {0.6, -10}, {0.8, 0}}), {}, {}});
        // The heart starts at 0.3 of its size, overshoots to 1.1 and settles at 1, while it drifts
        // up and to the left.
        a.bones.push_back({"heart_bone",
                           {},
                           xyKeys({{0, 0, 0}, {0.8, -6, 22}}),
                           {{0, {{"x", 0.3}, {"y", 0.3}}},
                            {0.3, {{"x", 1.1}, {"y", 1.1}}},
                            {0.8, {{"x", 1}, {"y", 1}}}}});
        a.slots = {show("load", ""), show("sweat", ""), show("heart", "heart"), show("sign", "")};
        list.push_back(a);
    }
    {
        Animation a{"pr", 1.6, wings(0.2, 20, 8), optional(false, false, false, true)};
        a.bones.push_back({"body", {}, bob(1.6, 5, 1), {}});
        // The sign swings once in 1.6 s, the same time as the body's bob, so both loops close
        // together.
        a.bones.push_back({"sign_bone", angleKeys({{0, -4}, {0.8, 4}, {1.6, -4}}), {}, {}});
        list.push_back(a);
    }
    return list;
}

void loadPicture(cairo_t* cr) {
    // A honey ball held under the buzzkin.
    ellipsePath(cr, 14, 14, 11, 11);
    // The ball has radius 11 about the middle of a 28-point picture. With half of the 2.5-point
    // line that leaves 1.75 free at the edges, so the outline isn't cut.
    fillStroke(cr, hex(0xffb020), hex(0x8a5010), 2.5);
    ellipsePath(cr, 10, 10, 3.5, 3);
    setColor(cr, hex(0xffffff), 0.7);
    cairo_fill(cr);
}

void sweatPicture(cairo_t* cr) {
    // The two curves mirror each other about x = 8 and end where they began, at the pointed top.
    cairo_move_to(cr, 8, 1);
    cairo_curve_to(cr, 14, 9, 14, 15, 8, 15);
    cairo_curve_to(cr, 2, 15, 2, 9, 8, 1);
    fillStroke(cr, hex(0x9fd8f5), hex(0x3f8fd0), 1.8);
}

void heartPicture(cairo_t* cr) {
    heartPath(cr, 12, 13, 20);
    fillStroke(cr, hex(0xff7aa0), hex(0xc0305a), 2);
}

void signPicture(cairo_t* cr) {
    // The post is painted first, from y 40, and the board reaches down to 43, which hides the
    // joint.
    cairo_move_to(cr, 40, 40);
    cairo_line_to(cr, 40, 60);
    setColor(cr, hex(0x6a4220));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    roundRectPath(cr, 3, 3, 74, 40, 8);
    fillStroke(cr, hex(0xfff6e0), hex(0x6a4220), 3);
    TextStyle st;
    st.size = 15;
    st.color = hex(0xe2473f);
    drawText(cr, "おすすめ", 40, 15, st);
    st.size = 12;
    st.color = hex(0x6a4220);
    drawText(cr, "アプリ", 40, 32, st);
}

// [SECTION] the announcement banners ----------------------------------------------------------

struct Banner {
    const char* skin;
    const char* text;
    uint32_t color;
};

// The skin string does three jobs: it names the skin, the animation and, with _banner added, the
// picture. The other fields are the caption and the ribbon's base colour, from which the lighter
// and darker tones are made. The order here is the order of levelupSkinNames.
const Banner kBanners[] = {
    {"levelup", "レベルアップ！", 0xff9a4a},       {"new_recipe", "あたらしいレシピ！", 0x6fd3a0},
    {"new_item", "アイテムはっけん！", 0x6cc0f0},  {"complete", "ずかんコンプリート！", 0xffc233},
    {"new_bee", "あたらしいバズキン！", 0xff94b8},
};

void bannerPicture(cairo_t* cr, const Banner& b, double w, double h) {
    Rgb c = hex(b.color);
    // A ribbon with folded ends.
    for (int side = 0; side < 2; ++side) {
        double x = side ? w - 60 : 4;
        cairo_move_to(cr, x, h * 0.3);
        cairo_line_to(cr, x + 56, h * 0.3);
        cairo_line_to(cr, x + 56, h * 0.92);
        cairo_line_to(cr, x, h * 0.92);
        cairo_line_to(cr, side ? x + 56 - 14 + 14 : x + 16, h * 0.61);
        cairo_close_path(cr);
        fillStroke(cr, darker(c, 0.25), darker(c, 0.6), 5);
    }
    // The ribbon covers the inner ends of both tails. It spans 0.16 to 0.82 of the height while
    // the tails span 0.3 to 0.92, so they hang out below and seem folded behind it.
    roundRectPath(cr, 34, h * 0.16, w - 68, h * 0.66, 22);
    fillVertical(cr, h * 0.16, lighter(c, 0.35), h * 0.82, c);
    setColor(cr, darker(c, 0.6));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    shine(cr, 34, h * 0.16, w - 68, h * 0.66, 22, 0.45);
    TextStyle st;
    st.size = 46;
    st.color = hex(0xffffff);
    st.outline = darker(c, 0.65);
    st.outlineWidth = 6;
    // 0.49 is halfway between the ribbon's edges at 0.16 and 0.82. The text may take 370 of the
    // 480 points, and the ribbon is 412 wide, so about 21 stay free on either side.
    drawTextFit(cr, b.text, w / 2, h * 0.49, w - 110, st);
}

void glowPicture(cairo_t* cr, double w, double h) {
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    for (int i = 0; i < 12; ++i) {
        // The turns add up: twelve wedges, 30 degrees apart. In the 360 × 300 picture a wedge is
        // about 22 degrees wide, which leaves gaps of about 8 degrees between the rays.
        cairo_rotate(cr, M_PI / 6);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, -w * 0.08, -h * 0.5);
        cairo_line_to(cr, w * 0.08, -h * 0.5);
        cairo_close_path(cr);
    }
    // The path isn't part of what cairo saves and its points were transformed when they were
    // added, so the rays stay in place. The gradient below can then be given in the picture's own
    // coordinates.
    cairo_restore(cr);
    // The colour fades to nothing at half the width, 180 points, while the rays end at about 150,
    // so a faint edge of the ray tips remains.
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w / 2);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.95, 0.6, 0.8);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.95, 0.6, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void sparklePicture(cairo_t* cr) {
    starPath(cr, 16, 16, 15, 5, 4);
    fillStroke(cr, hex(0xfff6a0), hex(0xffa000), 2);
}

}  // namespace

const std::vector<std::string>& buzzkinAnimationNames() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Animation& a : buzzkinAnimations()) out.push_back(a.name);
        return out;
    }();
    return names;
}

const std::vector<std::string>& levelupSkinNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Banner& b : kBanners) out.push_back(b.skin);
        return out;
    }();
    return names;
}

// Lists 36 buzzkins in two ages with three parts each, 216 pictures, then 4 for the promotion and
// 3 that all share, 223 in all. The skins are collected in the same loop, so a region and its
// picture are named by the same string. On failure the result is false, and files already written
// stay.
bool writeBuzzkinSkeleton(const std::vector<OutputFolder>& folders, std::string& error) {
    std::vector<AtlasEntry> pictures;
    std::vector<std::pair<std::string, std::vector<Attachment>>> skins;
    // Must stay positive: the load's bone gets its minus sign from the JSON text, followed by 45 ×
    // 0.7 = 31.5.
    const double half = kBeeBox / 2;
    for (int id = 1; id <= 36; ++id) {
        for (int age = 0; age < 2; ++age) {
            bool baby = age == 0;
            std::string skin = twoDigits(id) + (baby ? "_baby" : "_adult");
            const std::pair<const char*, BeePart> parts[] = {{"body", BeePart::Body},
                                                             {"wing_front", BeePart::WingFront},
                                                             {"wing_back", BeePart::WingBack}};
            std::vector<Attachment> attachments;
            for (const auto& part : parts) {
                std::string region = skin + "_" + part.first;
                BeePart which = part.second;
                // The callback runs later, inside buildAtlas, when the loop variables are gone. It
                // therefore holds copies of the id, age and part.
                pictures.push_back({region, kBeeBox, kBeeBox, true, [id, baby, which](cairo_t* cr) {
                                        paintBee(cr, id, baby, which, 0, 0, kBeeBox);
                                    }});
                double x = 0, y = 0;
                // Undoes the offset of the wing's bone, so (4, 20) becomes (-4, -20) and the box
                // is centred on the body again.
                if (which == BeePart::WingFront) x = -kWingFrontX, y = -kWingFrontY;
                if (which == BeePart::WingBack) x = -kWingBackX, y = -kWingBackY;
                attachments.push_back({part.first, part.first, region, x, y, kBeeBox, kBeeBox});
            }
            // Slots in draw order.
            std::vector<Attachment> ordered;
            // The parts are declared body first, and this puts them in the order of the slots list
            // further down. With one attachment per slot the grouping that skinJson needs holds as
            // well.
            for (const char* slot : {"wing_back", "body", "wing_front"})
                for (const Attachment& a : attachments)
                    if (a.slot == slot) ordered.push_back(a);
            skins.push_back({skin, ordered});
        }
    }
    // The promotion buzzkin holds a sign.
    pictures.push_back({"pr_body", kBeeBox, kBeeBox, true,
                        [](cairo_t* cr) { paintBee(cr, 2, false, BeePart::Body, 0, 0, kBeeBox); }});
    pictures.push_back({"pr_wing_front", kBeeBox, kBeeBox, true, [](cairo_t* cr) {
                            paintBee(cr, 2, false, BeePart::WingFront, 0, 0, kBeeBox);
                        }});
    pictures.push_back({"pr_wing_back", kBeeBox, kBeeBox, true, [](cairo_t* cr) {
                            paintBee(cr, 2, false, BeePart::WingBack, 0, 0, kBeeBox);
                        }});
    pictures.push_back({"pr_sign", 80, 62, false, signPicture});
    // The promotion skin uses the adult buzzkin 2 under its own region names. It is the only skin
    // with a picture for the sign slot.
    skins.push_back(
        {"pr",
         {{"wing_back", "wing_back", "pr_wing_back", -kWingBackX, -kWingBackY, kBeeBox, kBeeBox},
          {"body", "body", "pr_body", 0, 0, kBeeBox, kBeeBox},
          {"wing_front", "wing_front", "pr_wing_front", -kWingFrontX, -kWingFrontY, kBeeBox,
           kBeeBox},
          {"sign", "sign", "pr_sign", 0, 0, 80, 62}}});
    // These three belong to no single buzzkin. They go into the default skin, so all the others
    // can show them.
    pictures.push_back({"load", 28, 28, false, loadPicture});
    pictures.push_back({"sweat", 16, 16, false, sweatPicture});
    pictures.push_back({"heart", 24, 24, false, heartPicture});

    AtlasResult placed;
    if (!buildAtlas("game_buzzkin", pictures, folders, AtlasIndex::SkeletonAtlas, 1024, 1024,
                    placed, error))
        return false;

    std::ostringstream json;
    json << "{\n  \"skeleton\": {\"width\": " << num(kBeeBox) << ", \"height\": " << num(kBeeBox)
         << "},\n";
    // The promotion sign hangs under the body's middle: 60 points to the left of its place on
    // screen, sign and buzzkin must be gone from the screen's left edge.
    json << "  \"bones\": [\n"
            "    {\"name\": \"root\"},\n"
            "    {\"name\": \"body\", \"parent\": \"root\"},\n"
            "    {\"name\": \"wing_back\", \"parent\": \"body\", \"x\": "
         << num(kWingBackX) << ", \"y\": " << num(kWingBackY)
         << "},\n"
            "    {\"name\": \"wing_front\", \"parent\": \"body\", \"x\": "
         << num(kWingFrontX) << ", \"y\": " << num(kWingFrontY)
         << "},\n"
            "    {\"name\": \"load_bone\", \"parent\": \"body\", \"x\": -4, \"y\": -"
         << num(half * 0.7)
         << "},\n"
            "    {\"name\": \"sweat_bone\", \"parent\": \"body\", \"x\": 22, \"y\": 26},\n"
            "    {\"name\": \"heart_bone\", \"parent\": \"body\", \"x\": -30, \"y\": 30},\n"
            "    {\"name\": \"sign_bone\", \"parent\": \"body\", \"x\": 6, \"y\": -34}\n"
            "  ],\n";
    // The slots stand in draw order from back to front, so the load is behind the body and the
    // sign in front of everything. Load, sweat and heart have no attachment here and stay empty
    // until an animation shows them. The sign has one, but only the pr skin holds a picture for
    // it.
    json << "  \"slots\": [\n"
            "    {\"name\": \"wing_back\", \"bone\": \"wing_back\", \"attachment\": "
            "\"wing_back\"},\n"
            "    {\"name\": \"load\", \"bone\": \"load_bone\"},\n"
            "    {\"name\": \"body\", \"bone\": \"body\", \"attachment\": \"body\"},\n"
            "    {\"name\": \"wing_front\", \"bone\": \"wing_front\", \"attachment\": "
            "\"wing_front\"},\n"
            "    {\"name\": \"sweat\", \"bone\": \"sweat_bone\"},\n"
            "    {\"name\": \"heart\", \"bone\": \"heart_bone\"},\n"
            "    {\"name\": \"sign\", \"bone\": \"sign_bone\", \"attachment\": \"sign\"}\n"
            "  ],\n";
    json << "  \"skins\": {\n";
    json << skinJson("default", {{"load", "load", "load", 0, 0, 28, 28},
                                 {"sweat", "sweat", "sweat", 0, 0, 16, 16},
                                 {"heart", "heart", "heart", 0, 0, 24, 24}});
    // The comma can come first because the default skin is always written before these.
    for (const auto& skin : skins) json << ",\n" << skinJson(skin.first, skin.second);
    json << "\n  },\n  \"animations\": {\n";
    std::vector<Animation> animations = buzzkinAnimations();
    for (size_t i = 0; i < animations.size(); ++i)
        json << (i ? ",\n" : "") << animationJson(animations[i]);
    json << "\n  }\n}\n";
    // All folders get the same text, as lengths are in units and not in pixels. The first failure
    // ends the loop.
    for (const OutputFolder& f : folders) {
        if (!writeText(f.path + "/game_buzzkin.json", json.str())) {
            error = "cannot write " + f.path + "/game_buzzkin.json";
            return false;
        }
    }
    return true;
}

// Works like writeBuzzkinSkeleton, with one skin and one animation per banner over a shared glow
// and sparkles. Adding a row to kBanners is enough for a new one: its picture, skin and animation
// all come from loops over that table.
bool writeLevelupSkeleton(const std::vector<OutputFolder>& folders, std::string& error) {
    const double bannerW = 480, bannerH = 130, glowW = 360, glowH = 300;
    std::vector<AtlasEntry> pictures;
    for (const Banner& b : kBanners) {
        // The callback keeps its own copy of the row, since it is called after this loop has
        // ended.
        Banner copy = b;
        pictures.push_back(
            {std::string(b.skin) + "_banner", bannerW, bannerH, false,
             [copy, bannerW, bannerH](cairo_t* cr) { bannerPicture(cr, copy, bannerW, bannerH); }});
    }
    pictures.push_back({"glow", glowW, glowH, false,
                        [glowW, glowH](cairo_t* cr) { glowPicture(cr, glowW, glowH); }});
    pictures.push_back({"sparkle", 32, 32, false, sparklePicture});
    AtlasResult placed;
    if (!buildAtlas("game_levelup", pictures, folders, AtlasIndex::SkeletonAtlas, 1024, 1024,
                    placed, error))
        return false;

    std::ostringstream json;
    // The size combines the widest picture, the 480-point ribbon, with the tallest, the 300-point
    // glow.
    json << "{\n  \"skeleton\": {\"width\": " << num(bannerW) << ", \"height\": " << num(glowH)
         << "},\n";
    // The sparkles stay by the ribbon: below it, over the new-species card, is the card's
    // hint bubble.
    json << "  \"bones\": [\n"
            "    {\"name\": \"root\"},\n"
            "    {\"name\": \"glow\", \"parent\": \"root\"},\n"
            "    {\"name\": \"banner\", \"parent\": \"root\"},\n"
            "    {\"name\": \"sparkle_1\", \"parent\": \"root\", \"x\": -190, \"y\": 60},\n"
            "    {\"name\": \"sparkle_2\", \"parent\": \"root\", \"x\": 200, \"y\": 50},\n"
            "    {\"name\": \"sparkle_3\", \"parent\": \"root\", \"x\": 170, \"y\": -30}\n"
            "  ],\n";
    // Again from back to front: the glow lies behind the ribbon and the sparkles in front of it.
    json << "  \"slots\": [\n"
            "    {\"name\": \"glow\", \"bone\": \"glow\", \"attachment\": \"glow\"},\n"
            "    {\"name\": \"banner\", \"bone\": \"banner\", \"attachment\": \"banner\"},\n"
            "    {\"name\": \"sparkle_1\", \"bone\": \"sparkle_1\", \"attachment\": \"sparkle\"},\n"
            "    {\"name\": \"sparkle_2\", \"bone\": \"sparkle_2\", \"attachment\": \"sparkle\"},\n"
            "    {\"name\": \"sparkle_3\", \"bone\": \"sparkle_3\", \"attachment\": \"sparkle\"}\n"
            "  ],\n";
    json << "  \"skins\": {\n";
    // The three sparkle slots share one region, so the atlas needs the star only once. Their
    // different places come from the bones.
    json << skinJson("default", {{"glow", "glow", "glow", 0, 0, glowW, glowH},
                                 {"sparkle_1", "sparkle", "sparkle", 0, 0, 32, 32},
                                 {"sparkle_2", "sparkle", "sparkle", 0, 0, 32, 32},
                                 {"sparkle_3", "sparkle", "sparkle", 0, 0, 32, 32}});
    for (const Banner& b : kBanners) {
        // Over the new-species card the ribbon rides higher, clear of the card's hint bubble.
        const double rise = std::string(b.skin) == "new_bee" ? 24 : 0;
        json << ",\n"
             << skinJson(b.skin, {{"banner", "banner", std::string(b.skin) + "_banner", 0, rise,
                                   bannerW, bannerH}});
    }
    json << "\n  },\n  \"animations\": {\n";
    for (size_t i = 0; i < sizeof kBanners / sizeof kBanners[0]; ++i) {
        Animation a{kBanners[i].skin, 1.2, {}, {}};
        // The rays of the glow repeat every 30 degrees, so after a turn of 30 the picture looks as
        // it did at the start and the loop has no visible jump. The scale also returns to its
        // first value.
        a.bones.push_back({"glow",
                           angleKeys({{0, 0}, {1.2, -30}}),
                           {},
                           {{0, {{"x", 0.9}, {"y", 0.9}}},
                            {0.6, {{"x", 1.05}, {"y", 1.05}}},
                            {1.2, {{"x", 0.9}, {"y", 0.9}}}}});
        // The ribbon sways 2 degrees to either side, gives one small bounce at 0.3 s and keeps its
        // size from 0.6 s on.
        a.bones.push_back({"banner",
                           angleKeys({{0, -2}, {0.6, 2}, {1.2, -2}}),
                           {},
                           {{0, {{"x", 1}, {"y", 1}}},
                            {0.3, {{"x", 1.04}, {"y", 0.97}}},
                            {0.6, {{"x", 1}, {"y", 1}}},
                            {1.2, {{"x", 1}, {"y", 1}}}}});
        for (int s = 1; s <= 3; ++s) {
            // The sparkles peak one after another, at 0.2, 0.4 and 0.6 s, and have shrunk again
            // 0.4 s later. For the last that is 1.0 s, still before the closing key at 1.2, so the
            // keys stay in order of time.
            double t = 0.2 * s;
            a.bones.push_back({"sparkle_" + std::to_string(s),
                               angleKeys({{0, 0}, {1.2, 90}}),
                               {},
                               {{0, {{"x", 0.2}, {"y", 0.2}}},
                                {t, {{"x", 1.2}, {"y", 1.2}}},
                                {t + 0.4, {{"x", 0.4}, {"y", 0.4}}},
                                {1.2, {{"x", 0.2}, {"y", 0.2}}}}});
        }
        // The sparkles need no key here, since their slots show the star from the start and
        // nothing hides it.
        a.slots = {show("banner", "banner"), show("glow", "glow")};
        json << (i ? ",\n" : "") << animationJson(a);
    }
    json << "\n  }\n}\n";
    for (const OutputFolder& f : folders) {
        if (!writeText(f.path + "/game_levelup.json", json.str())) {
            error = "cannot write " + f.path + "/game_levelup.json";
            return false;
        }
    }
    return true;
}

}  // namespace content
