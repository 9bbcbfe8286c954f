// Composes a home screen, a recipe card row and an announcement from the generated content
// through the engine's software renderer, so the look can be judged without the game:
//
//   buzzkin_content_preview RESOURCES_DIR OUT.png [sd|hd]

#include <cstdio>
#include <string>

#include "backend/headless/SoftwareRenderer.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/ImageWriter.h"
#include "core/LabelBMFont.h"
#include "core/Log.h"
#include "core/Node.h"
#include "core/SkeletonNode.h"
#include "core/Sprite.h"
#include "core/SpriteFrameCache.h"

using namespace pollen;

namespace {

// One screen in sd units, with y growing upward. Every position below uses these units whichever
// resolution folder is loaded.
const float W = 320, H = 480, cx = W / 2, cy = H / 2;

// Adds a sheet frame to the parent and returns it, so callers can scale it, fade it or hang
// children on it. The position is local to the parent and names the spot where the anchor lands:
// the default centres the image, and 0, 0 puts its lower left corner there. An unknown name gives
// nullptr and adds nothing.
Sprite* frame(Node* parent, const std::string& name, float x, float y, float ax = 0.5f,
              float ay = 0.5f) {
    Sprite* s = Sprite::createWithSpriteFrameName(name);
    if (!s) return nullptr;
    s->setAnchorPoint(Vec2(ax, ay));
    s->setPosition(Vec2(x, y));
    parent->addChild(s);
    return s;
}

// ax sets the alignment around x: 0 starts the text there, 0.5 centres it and 1 ends it there.
// Vertically the text is always centred on y. A scale of 0.5 stays 0.5 for sd and becomes 1 for
// hd.
void label(Node* parent, const std::string& text, const std::string& font, float x, float y,
           float scale, float ax = 0.5f, const Color3B& color = Color3B(51, 51, 51)) {
    LabelBMFont* l = LabelBMFont::create(text, font);
    if (!l) return;
    l->setAnchorPoint(Vec2(ax, 0.5f));
    l->setPosition(Vec2(x, y));
    // Scales here are the sd ones; the game multiplies by half the content scale factor.
    l->setScale(scale * Director::getInstance()->getContentScaleFactor());
    l->setColor(color);
    parent->addChild(l);
}

// Builds a skeleton frozen at one moment. No game loop runs here, so t alone picks the pose, in
// seconds from the start of the looped animation.
SkeletonNode* bee(Node* parent, const std::string& skin, const std::string& animation, float x,
                  float y, float t) {
    SkeletonNode* s = SkeletonNode::createWithFile("game_buzzkin.json", "game_buzzkin.atlas", 1.f);
    s->setSkin(skin);
    // Comes after the skin so that the slots are filled from the chosen skin, and before the
    // animation, which then poses on top of it.
    s->setToSetupPose();
    s->setAnimation(0, animation, true);
    s->update(t);
    s->setScale(0.5f);
    s->setPosition(Vec2(x, y));
    parent->addChild(s);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: buzzkin_content_preview RESOURCES_DIR OUT.png [sd|hd]\n");
        return 2;
    }
    // The name serves both as search folder and as scale switch: only "hd" gives 2, anything else
    // gives 1.
    std::string folder = argc > 3 ? argv[3] : "sd";
    // Registered before any loading, so messages logged while resources are read are printed too.
    addLogSink([](const std::string& line) { std::printf("log: %s\n", line.c_str()); });
    Director::getInstance()->setContentScaleFactor(folder == "hd" ? 2.f : 1.f);
    // The root and folder order must be set before the sheets are loaded, and the sheets before
    // the first call to frame(), which finds images by frame name only.
    FileUtils::getInstance()->setResourceRoot(argv[1]);
    FileUtils::getInstance()->setSearchResolutionsOrder({folder});
    for (const char* stem : {"zav_parts_1", "game_parts_1", "game_parts_2", "other_parts_1"})
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(stem) + ".plist");

    // Siblings are painted in the order they are added, so the sequence of calls below is also the
    // depth order, back to front.
    Node* root = Node::create();
    // Background: sky, clouds, ground, flowers, tree.
    frame(root, "game_bg_sky_01.png", cx, cy);
    frame(root, "game_bg_cloud.png", cx, cy)->setOpacity(128);
    frame(root, "game_bg_ground.png", cx, cy);
    const float flowerX[] = {-2, 78, 158, 238};
    for (float x : flowerX) frame(root, "game_flower_02.png", x, -44, 0, 0);
    // Added before the white layer and the tree, so it flies behind them. The smaller scale
    // replaces the 0.5 set in bee().
    bee(root, "05_adult", "fly", cx - 20, cy - 70, 0.1f)->setScale(0.25f);
    frame(root, "game_bg_white.png", cx, cy);
    frame(root, "game_tree.png", 0, -44, 0, 0);
    frame(root, "game_tree_branch.png", 0, -44, 0, 0);
    frame(root, "game_pot_01.png", 34, 107);
    // Nest and rooms.
    for (const char* piece :
         {"game_home_01.png", "game_home_02.png", "game_home_03.png", "game_home_04.png",
          "game_home_05.png", "game_home_06_1.png", "game_home_06_2.png"})
        frame(root, piece, cx, cy + 99);
    // The value gives the place in a grid of five columns and four rows; the index gives the look
    // and contents. Each number from 0 to 19 must appear once, or a cell is left empty and another
    // drawn twice.
    const int cells[20] = {2, 3, 6, 7, 8, 12, 13, 1, 5, 11, 4, 9, 14, 16, 17, 18, 0, 10, 15, 19};
    for (int i = 0; i < 20; ++i) {
        int c = cells[i], col = c % 5, row = c / 5;
        // Odd rows shift by 24, half a column step, so the rooms interlock. Cell 7 is column 2,
        // row 1: x = 160 - 105 + 96 + 24 = 175, y = 240 + 65 + 32 = 337.
        float x = cx - 105 + 48 * col + (row % 2 ? 24 : 0), y = cy + 65 + 32 * row;
        const char* look = i < 5    ? "game_home_room.png"
                           : i < 7  ? "game_home_sign_01.png"
                           : i < 8  ? "game_home_sign_02.png"
                           : i < 13 ? "game_home_room.png"
                                    : "game_home_room_none.png";
        Sprite* room = frame(root, look, x, y);
        if (i < 8) {
            Sprite* gauge = frame(room, "game_home_room_bar_frame.png", 25, 7.5f);
            // Anchored at its lower left corner, so the horizontal scale shortens the bar from the
            // right and it reads as 60% full.
            Sprite* bar = frame(gauge, "game_home_room_bar.png", 1, 1, 0, 0);
            bar->setScaleX(0.6f);
            bar->setColor(Color3B(92, 255, 80));
        }
        if (i < 3) bee(root, i == 0 ? "03_baby" : "10_baby", "grow_baby", x, y - 10, 0.3f);
        if (i == 3) bee(root, "22_adult", "grow_adult_01", x, y, 0.2f)->setScale(0.45f);
    }
    // Buzzkins waiting at their spots.
    const char* waiting[] = {"02_adult", "14_adult", "33_adult", "36_adult", "19_adult"};
    // Places them at x = 120 to 280, alternating between y = 155 and 183. The start times differ
    // by 0.05 so that they don't share one pose.
    for (int i = 0; i < 5; ++i)
        bee(root, waiting[i], i % 2 ? "fly_collect_02" : "fly_collect_01", 120 + 40 * i,
            155 + (i % 2) * 28, 0.05f * i);
    bee(root, "pr", "pr", 30, H - 75, 0.4f);
    // Information bar.
    frame(root, "game_pot_01_front.png", 34, 107);
    // The top left anchor pins the plate to the screen corner; the gauge and numbers below are
    // placed relative to the plate.
    Sprite* plate = frame(root, "game_status.png", 0, H, 0, 1);
    // Here the bar goes in before its frame, as a sibling, so the frame's outline covers it. In
    // the rooms the bar is a child of the frame and lies on top.
    Sprite* gauge = frame(plate, "game_home_room_bar.png", 48, 36, 0, 0.5f);
    gauge->setScaleX(0.4f);
    gauge->setColor(Color3B(255, 148, 0));
    frame(plate, "game_home_room_bar_frame.png", 48, 36, 0, 0.5f);
    label(plate, "12", "fnt_24.fnt", 97, 36, 0.5f, 1);
    label(plate, "/ 13", "fnt_24.fnt", 97, 16, 0.3f, 1);
    label(plate, "8", "fnt_24.fnt", 76, 16, 0.5f, 1);
    label(plate, "15ダイヤ", "fnt_24.fnt", 206, 36, 0.5f, 1);
    label(plate, "12,345ハニー", "fnt_24.fnt", 206, 17, 0.5f, 1);
    Sprite* timer = frame(root, "game_time.png", 256, H - 65);
    label(timer, "01:02", "fnt_24_b_stroke.fnt", 22, 12, 0.5f, 0, Color3B(255, 255, 255));
    frame(root, "game_banner.png", 0, 0, 0, 0);
    frame(root, "game_btn_home_u.png", cx - 130, 50, 0.5f, 0);
    frame(root, "game_btn_shop_u.png", cx - 70, 50, 0.5f, 0);
    frame(root, "game_btn_make_u.png", cx, 50, 0.5f, 0);
    frame(root, "game_btn_book_unable.png", cx + 70, 50, 0.5f, 0);
    frame(root, "game_btn_help_u.png", cx + 130, 50, 0.5f, 0);
    frame(root, "game_new_tab.png", cx, 110, 0.5f, 0);

    // A second screen: the recipe panel and an announcement.
    Node* panel = Node::create();
    // Moves the whole panel one screen to the right, so its children can keep using coordinates
    // from 0 to W.
    panel->setPosition(Vec2(W, 0));
    frame(panel, "game_bg_sky_02.png", cx, cy);
    frame(panel, "game_bg_ground.png", cx, cy);
    Sprite* list = frame(panel, "game_list_frame_02.png", cx, 50, 0.5f, 0);
    // About 3.67, which turns a height of 66 into 242. The anchor is at the bottom, so the list
    // grows upward from y = 50.
    list->setScaleY(242.f / 66.f);
    label(panel, "バズキンのレシピを選んでね", "fnt_24_b_stroke.fnt", 15, 272, 0.45f, 0,
          Color3B(250, 230, 200));
    const char* cards[] = {"game_list_make_01_u.png", "game_list_make_02_u.png",
                           "game_list_make_new_02_u.png", "game_list_make_01_u.png"};
    const int species[] = {2, 9, 15, 36};
    for (int i = 0; i < 4; ++i) {
        Sprite* card = frame(panel, cards[i], 14 + i * 74, 160, 0, 0);
        // File names need two digits, so 2 becomes "game_buzzkin_02.png" while 15 stays as it is.
        // The label below shows the number unpadded, as "No.2".
        frame(card,
              "game_buzzkin_" + std::string(species[i] < 10 ? "0" : "") +
                  std::to_string(species[i]) + ".png",
              40, 60)
            ->setScale(0.45f);
        label(card, "No." + std::to_string(species[i]), "fnt_24.fnt", 7.5f, 78, 0.4f, 0,
              Color3B(255, 255, 255));
        label(card, i == 2 ? "？？？" : "バズキン", "fnt_24_b_stroke.fnt", 40, 44, 0.375f, 0.5f,
              Color3B(255, 255, 255));
        label(card, "300", "fnt_24.fnt", 68, 29.5f, 0.4f, 1);
        // Only the second and fourth cards show an item cost under the price.
        if (i % 2) {
            frame(card, "game_item_06.png", 7.5f, 14.5f, 0, 0.5f)->setScale(0.8f);
            label(card, "1", "fnt_24.fnt", 68, 14.5f, 0.4f, 1);
        }
    }
    SkeletonNode* msg =
        SkeletonNode::createWithFile("game_levelup.json", "game_levelup.atlas", 1.f);
    msg->setSkin("levelup");
    msg->setAnimation(0, "levelup", true);
    // Advances the animation once, since at time 0 it would show only its first moment.
    msg->update(0.3f);
    msg->setScale(0.5f);
    msg->setPosition(Vec2(cx, cy + 125));
    panel->addChild(msg);
    frame(panel, "game_dialog.png", cx, 100)->setScale(0.5f);
    root->addChild(panel);

    // A third screen: the title.
    Node* title = Node::create();
    title->setPosition(Vec2(W * 2, 0));
    // Loaded as an image of its own rather than as a sheet frame, and left out if it can't be
    // created.
    Sprite* top = Sprite::create("top_bg.png");
    if (top) {
        top->setPosition(Vec2(cx, cy));
        title->addChild(top);
    }
    // cy - 240 is 0, so 62 and 114 are heights above the bottom edge.
    frame(title, "zav_btn_rank_and_u.png", cx, cy - 240 + 62, 0.5f, 0);
    frame(title, "zav_btn_start_u.png", cx, cy - 240 + 114, 0.5f, 0);
    frame(title, "zav_icon_sound_u.png", cx - 150 + 10, cy - 60, 0, 0);
    // Same spot and anchor as the icon before it, so the two overlay into one button.
    frame(title, "zav_icon_sound_on.png", cx - 150 + 10, cy - 60, 0, 0);
    frame(title, "zav_icon_howto_u.png", cx - 150 + 60, cy - 60, 0, 0);
    frame(title, "zav_icon_tw_u.png", cx + 150 - 10, cy - 60, 1, 0);
    frame(title, "zav_icon_line_d.png", cx + 150 - 60, cy - 60, 1, 0);
    frame(title, "game_sns_comment.png", cx + 150 + 2, cy - 60 + 56, 1, 0.5f)->setOpacity(204);
    label(title, "1.1.5", "fnt_version.fnt", cx + 140, cy + 76, 0.5f, 1, Color3B(255, 255, 255));
    root->addChild(title);

    int zoom = 2;
    // The three screens side by side measure 960 by 480 units, drawn at two pixels per unit into a
    // 1920 by 960 image. This zoom doesn't depend on sd or hd, so both outputs have the same size
    // and can be compared directly.
    SoftwareRenderer renderer(int(W * 3 * zoom), int(H * zoom), Size(W * 3, H));
    renderer.beginFrame(Color4B(0, 0, 0, 255));
    root->visit(&renderer, AffineTransform::IDENTITY);
    renderer.endFrame();
    bool ok = ImageWriter::savePng(argv[2], renderer.getPixelsWide(), renderer.getPixelsHigh(),
                                   renderer.getPixels());
    std::printf("[preview] %s %s\n", ok ? "wrote" : "could not write", argv[2]);
    // Exit codes: 0 when the image was written, 1 when saving failed, 2 for missing arguments.
    return ok ? 0 : 1;
}
