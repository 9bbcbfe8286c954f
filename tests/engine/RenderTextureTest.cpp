// Off-screen targets and headless screenshots of node trees, drawn by the software renderer.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "DirectorTestSupport.h"
#include "backend/headless/HeadlessBackend.h"
#include "core/FileUtils.h"
#include "core/Image.h"
#include "core/Node.h"
#include "core/RenderTexture.h"
#include "core/Scene.h"

namespace pollen {
namespace {

namespace fs = std::filesystem;
using testing_support::DirectorFixture;
using testing_support::LogCapture;

/// A node that fills its content rectangle with one colour.
class SolidNode : public Node {
public:
    static SolidNode* create(const Color4B& color, const Size& size) {
        SolidNode* node = createWithInit<SolidNode>();
        node->m_fill = color;
        node->setContentSize(size);
        return node;
    }
    // Each corner goes through toWorld separately, so the parents' transforms reach the pixels.
    // The corners run bottom left, bottom right, top left, top right, with y pointing up.
    void draw(Renderer* renderer, const AffineTransform& toWorld) override {
        Quad q;
        q.color = m_fill;
        const Size& s = getContentSize();
        q.corners[0].position = toWorld.apply(Vec2(0, 0));
        q.corners[1].position = toWorld.apply(Vec2(s.width, 0));
        q.corners[2].position = toWorld.apply(Vec2(0, s.height));
        q.corners[3].position = toWorld.apply(Vec2(s.width, s.height));
        renderer->drawQuad(nullptr, q);
    }

private:
    Color4B m_fill;
};

// Reads four bytes per pixel from tightly packed rows, with y counted from the top. For width 32,
// pixel (12, 20) starts at byte (20 * 32 + 12) * 4 = 2608. There is no bounds check, so x and y
// must lie inside the image.
Color4B pixelOf(const std::vector<uint8_t>& px, int width, int x, int y) {
    const uint8_t* p = px.data() + (static_cast<size_t>(y) * width + x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

class RenderTextureTest : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        // Puts the off-screen renderer factory in place for every test, since one of them sets it
        // to null.
        HeadlessBackend::install();
        HeadlessBackend::setZoom(1.f);
        // Process id and test name keep the folders of parallel runs apart.
        dir = fs::temp_directory_path() /
              ("rendertexture-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        // Read before it is overridden, because the path lives in a singleton and TearDown has to
        // put it back.
        savedWritable = FileUtils::getInstance()->getWritablePath();
        FileUtils::getInstance()->setWritablePath(dir.string());
    }
    void TearDown() override {
        // Restored before the folder is deleted, so the singleton never points at a missing
        // directory.
        FileUtils::getInstance()->setWritablePath(savedWritable);
        HeadlessBackend::setZoom(1.f);
        fs::remove_all(dir);
        DirectorFixture::TearDown();
    }

    fs::path dir;
    std::string savedWritable;
};

TEST_F(RenderTextureTest, WithoutAFactoryCreationFailsWithALogLine) {
    RenderTexture::setOffscreenRendererFactory(nullptr);
    LogCapture logs;
    EXPECT_EQ(RenderTexture::create(32, 32), nullptr);
    EXPECT_TRUE(logs.contains("no off-screen renderer"));
    // Installing again brings the factory back, so the zero width below is refused for its size
    // and not for a missing renderer.
    HeadlessBackend::install();
    EXPECT_NE(RenderTexture::create(32, 32), nullptr);
    EXPECT_EQ(RenderTexture::create(0, 32), nullptr);
}

TEST_F(RenderTextureTest, SizeInPointsTimesTheContentScaleFactor) {
    director()->setContentScaleFactor(2.f);
    // With a factor of 2, 320 x 480 points become 640 x 960 pixels at four bytes each.
    RenderTexture* rt = RenderTexture::create(320, 480);
    ASSERT_TRUE(rt);
    EXPECT_EQ(rt->getPixelsWide(), 640);
    EXPECT_EQ(rt->getPixelsHigh(), 960);
    EXPECT_EQ(rt->getPixels().size(), 640u * 960u * 4u);
}

// A node deep in a tree is drawn where its parents put it.
TEST_F(RenderTextureTest, RenderNodeDrawsTheTreeAtItsWorldPlace) {
    Node* parent = Node::create();
    parent->setPosition(10, 5);
    SolidNode* child = SolidNode::create(Color4B(255, 0, 0, 255), Size(4, 4));
    child->setPosition(2, 3);
    parent->addChild(child);

    // Pixel size and design size are equal, so one world unit is one pixel.
    RenderTexture* rt = RenderTexture::createWithPixels(32, 32, Size(32, 32));
    ASSERT_TRUE(rt);
    // A blue background tells untouched pixels from the red child.
    rt->setClearColor(Color4B(0, 0, 255, 255));
    // Only the child is passed, yet the parent's offset must count: (10, 5) + (2, 3) = (12, 8).
    rt->renderNode(child);
    // World rectangle (12, 8)-(16, 12): pixel rows from the top 20..24.
    const auto& px = rt->getPixels();
    // World y points up and rows count down, so y 8..12 becomes rows 32 - 12 = 20 up to, but not
    // including, 32 - 8 = 24. The first two probes are opposite corners inside the box; the other
    // two lie one pixel outside it, to the left and below.
    EXPECT_EQ(pixelOf(px, 32, 12, 20), Color4B(255, 0, 0, 255));
    EXPECT_EQ(pixelOf(px, 32, 15, 23), Color4B(255, 0, 0, 255));
    EXPECT_EQ(pixelOf(px, 32, 11, 20), Color4B(0, 0, 255, 255));
    EXPECT_EQ(pixelOf(px, 32, 12, 24), Color4B(0, 0, 255, 255));
}

TEST_F(RenderTextureTest, RelativeNamesAreSavedInTheWritableFolder) {
    Scene* scene = runScene();
    scene->addChild(SolidNode::create(Color4B(0, 255, 0, 255), Size(320, 240)));
    RenderTexture* rt = RenderTexture::create(320, 480);
    ASSERT_TRUE(rt);
    rt->begin();
    rt->visit(scene);
    rt->end();
    // The relative name resolves against the writable path that SetUp pointed at dir, while the
    // absolute one below is used as given. JPEG is lossy, so exact colours are compared on the
    // PNG.
    ASSERT_TRUE(rt->saveToFile("screenshot.jpg", ImageFormat::IMAGE_FORMAT_JPEG));
    ASSERT_TRUE(rt->saveToFile((dir / "abs.png").string(), ImageFormat::IMAGE_FORMAT_PNG));
    EXPECT_TRUE(fs::exists(dir / "screenshot.jpg"));

    RefPtr<Image> image(Image::createWithFile((dir / "abs.png").string()));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->getWidth(), 320);
    ASSERT_EQ(image->getHeight(), 480);
    // The 320 x 240 box sits at the origin, so it fills rows 240 to 479. Row 100 lies above it and
    // shows the default clear colour, opaque black.
    EXPECT_EQ(pixelOf(image->getPixels(), 320, 100, 400), Color4B(0, 255, 0, 255));  // lower half
    EXPECT_EQ(pixelOf(image->getPixels(), 320, 100, 100), Color4B(0, 0, 0, 255));
}

TEST_F(RenderTextureTest, CaptureScreenshotDrawsTheRunningSceneAtTheZoom) {
    LogCapture logs;
    // No scene has been started yet, so the capture returns false and logs the reason.
    EXPECT_FALSE(HeadlessBackend::captureScreenshot((dir / "none.png").string()));
    EXPECT_TRUE(logs.contains("no running scene"));

    Scene* scene = runScene();
    SolidNode* box = SolidNode::create(Color4B(255, 255, 0, 255), Size(10, 10));
    box->setPosition(300, 0);
    scene->addChild(box);
    HeadlessBackend::setZoom(2.f);
    HeadlessBackend::setZoom(-1.f);  // ignored
    EXPECT_FLOAT_EQ(HeadlessBackend::getZoom(), 2.f);
    ASSERT_TRUE(HeadlessBackend::captureScreenshot((dir / "frame.png").string()));

    RefPtr<Image> image(Image::createWithFile((dir / "frame.png").string()));
    ASSERT_TRUE(image);
    // The zoom multiplies the 320 x 480 design size by 2.
    ASSERT_EQ(image->getWidth(), 640);
    ASSERT_EQ(image->getHeight(), 960);
    // The box covers design (300, 0)-(310, 10): pixels x 600..620, y 940..960.
    EXPECT_EQ(pixelOf(image->getPixels(), 640, 600, 959), Color4B(255, 255, 0, 255));
    // The right and upper edges are exclusive: column 619 and row 940 are the last ones painted,
    // while column 620 and row 939 already show the background.
    EXPECT_EQ(pixelOf(image->getPixels(), 640, 619, 940), Color4B(255, 255, 0, 255));
    EXPECT_EQ(pixelOf(image->getPixels(), 640, 620, 959), Color4B(0, 0, 0, 255));
    EXPECT_EQ(pixelOf(image->getPixels(), 640, 600, 939), Color4B(0, 0, 0, 255));
}

}  // namespace
}  // namespace pollen
