/*
 * Packs a set of drawn pictures into one page and writes that page as a PNG plus a text index,
 * once for each output folder. buildAtlas measures the trimmed pictures at the largest scale, lays
 * them out in points on a skyline, repaints them at the folder's scale and hands the finished
 * layout to one of the two index writers. Positions stay in points and are multiplied by the scale
 * when pixels or index numbers are written. The placed list runs parallel to the entries
 * throughout, so sorting is done on index lists or copies.
 */
#include "content/AtlasWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>

#include "content/Canvas.h"

namespace content {

namespace {

const double kPadding = 2;  // points between pictures, so filtering never bleeds

/// The box of non-transparent pixels, in whole points, or the whole picture when empty.
void keptBox(const Canvas& canvas, const AtlasEntry& entry, PlacedEntry& placed) {
    placed.keptX = 0, placed.keptY = 0;
    placed.keptW = entry.width, placed.keptH = entry.height;
    if (!entry.trim) return;
    cairo_surface_t* s = canvas.surface();
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    int w = canvas.pixelWidth(), h = canvas.pixelHeight();
    // Starts as an inside-out box that the visible pixels pull into shape; maxX is still -1
    // afterwards when no pixel had any alpha.
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            if ((row[x] >> 24) == 0) continue;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    // A picture with nothing visible keeps a 1 by 1 point box at its top left corner, so it still
    // gets an entry with a size above zero.
    if (maxX < 0) {
        placed.keptW = placed.keptH = 1;
        return;
    }
    // Turns pixels back into whole points with one spare point on each side, cut at the picture's
    // edge. At scale 2 with visible columns 7 to 20, x0 is floor(3.5) - 1 = 2 and x1 is ceil(10.5)
    // + 1 = 12, so keptW is 10. The + 1 on maxX gives the right edge of the last column.
    double k = canvas.scale();
    double x0 = std::max(0.0, std::floor(minX / k) - 1);
    double y0 = std::max(0.0, std::floor(minY / k) - 1);
    double x1 = std::min(entry.width, std::ceil((maxX + 1) / k) + 1);
    double y1 = std::min(entry.height, std::ceil((maxY + 1) / k) + 1);
    placed.keptX = x0, placed.keptY = y0, placed.keptW = x1 - x0, placed.keptH = y1 - y0;
}

std::string pair(double a, double b) {
    return "{" + formatNumber(a) + "," + formatNumber(b) + "}";
}

bool writePlist(const std::string& path, const std::string& pngName, const AtlasResult& r,
                double scale) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    // Sorts a copy, because r.placed has to keep the order of the entries.
    std::vector<PlacedEntry> sorted = r.placed;
    std::sort(sorted.begin(), sorted.end(),
              [](const PlacedEntry& a, const PlacedEntry& b) { return a.name < b.name; });
    for (const PlacedEntry& p : sorted) {
        // At scale 1, a 20 by 20 picture that keeps 10 by 10 from (2, 2) gets ox = 2 + 5 - 10 = -3
        // and oy = 10 - (2 + 5) = 3: left of the centre and above it.
        double w = p.width * scale, h = p.height * scale;
        double kx = p.keptX * scale, ky = p.keptY * scale;
        double kw = p.keptW * scale, kh = p.keptH * scale;
        // Offset of the kept part's centre from the picture's centre, y upwards.
        double ox = kx + kw / 2 - w / 2, oy = h / 2 - (ky + kh / 2);
        out << "    <key>" << p.name << "</key>\n    <dict>\n"
            << "      <key>frame</key>\n      <string>{" << pair(p.x * scale, p.y * scale) << ","
            << pair(kw, kh) << "}</string>\n"
            << "      <key>offset</key>\n      <string>" << pair(ox, oy) << "</string>\n"
            << "      <key>rotated</key>\n      <false/>\n"
            << "      <key>sourceColorRect</key>\n      <string>{" << pair(kx, ky) << ","
            << pair(kw, kh) << "}</string>\n"
            << "      <key>sourceSize</key>\n      <string>" << pair(w, h) << "</string>\n"
            << "    </dict>\n";
    }
    out << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
        << "    <key>format</key>\n    <integer>2</integer>\n"
        << "    <key>realTextureFileName</key>\n    <string>" << pngName << "</string>\n"
        << "    <key>size</key>\n    <string>" << pair(r.pageWidth * scale, r.pageHeight * scale)
        << "</string>\n"
        << "    <key>textureFileName</key>\n    <string>" << pngName << "</string>\n"
        << "  </dict>\n</dict>\n</plist>\n";
    return bool(out);
}

bool writeSkeletonAtlas(const std::string& path, const std::string& pngName, const AtlasResult& r,
                        double scale) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    out << "\n"
        << pngName << "\n"
        << "size: " << formatNumber(r.pageWidth * scale) << ","
        << formatNumber(r.pageHeight * scale) << "\n"
        << "format: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    std::vector<PlacedEntry> sorted = r.placed;
    std::sort(sorted.begin(), sorted.end(),
              [](const PlacedEntry& a, const PlacedEntry& b) { return a.name < b.name; });
    for (const PlacedEntry& p : sorted) {
        double w = p.width * scale, h = p.height * scale;
        // The atlas gives the kept part's bottom-left corner inside the original picture.
        double offX = p.keptX * scale;
        // Turns the distance from the top into one from the bottom: a picture 20 high that keeps
        // 10 from y = 2 has 20 - 12 = 8 below the kept part. The page position xy is written
        // without such a flip.
        double offY = h - (p.keptY + p.keptH) * scale;
        out << p.name << "\n"
            << "  rotate: false\n"
            << "  xy: " << formatNumber(p.x * scale) << ", " << formatNumber(p.y * scale) << "\n"
            << "  size: " << formatNumber(p.keptW * scale) << ", " << formatNumber(p.keptH * scale)
            << "\n"
            << "  orig: " << formatNumber(w) << ", " << formatNumber(h) << "\n"
            << "  offset: " << formatNumber(offX) << ", " << formatNumber(offY) << "\n"
            << "  index: -1\n";
    }
    return bool(out);
}

}  // namespace

std::string formatNumber(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4g", value);
    // From five digits on %.4g switches to an exponent, 12340 giving 1.234e+04, so large values
    // are formatted again with one decimal.
    if (std::fabs(value) >= 1000) std::snprintf(buffer, sizeof buffer, "%.1f", value);
    std::string s = buffer;
    // Zeros may go only behind a decimal point; without this test 100 would shrink to 1. 2048.0
    // loses its zero first and then the bare point.
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    return s;
}

// The result is filled once the layout fits, so a size error leaves it untouched, while a write
// error comes later, with the result set and the files of earlier folders already written. Each
// paint function runs once per folder and once more when trimming, so it must draw the same
// picture every time.
bool buildAtlas(const std::string& stem, const std::vector<AtlasEntry>& entries,
                const std::vector<OutputFolder>& folders, AtlasIndex index, double maxWidth,
                double maxHeight, AtlasResult& result, std::string& error) {
    double topScale = 1;
    for (const OutputFolder& f : folders) topScale = std::max(topScale, f.scale);

    // Draw each picture once at the largest scale to find what to keep.
    std::vector<PlacedEntry> placed(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        placed[i].name = entries[i].name;
        placed[i].width = entries[i].width;
        placed[i].height = entries[i].height;
        if (entries[i].trim) {
            Canvas canvas(entries[i].width, entries[i].height, topScale);
            entries[i].paint(canvas.cr());
            keptBox(canvas, entries[i], placed[i]);
        } else {
            placed[i].keptW = entries[i].width, placed[i].keptH = entries[i].height;
        }
    }

    // Shelf packing on a skyline: tallest first, each picture on the lowest shelf top that
    // holds it (leftmost on ties), so short pictures fill in beside tall ones.
    std::vector<size_t> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (placed[a].keptH != placed[b].keptH) return placed[a].keptH > placed[b].keptH;
        return placed[a].name < placed[b].name;
    });
    struct Segment {
        double x, y, w;
    };
    // Segments stay sorted by x and touch each other, which lets the search below walk them from
    // left to right.
    std::vector<Segment> skyline = {{0, 0, maxWidth}};
    double usedW = 0, usedTop = 0;
    for (size_t i : order) {
        PlacedEntry& p = placed[i];
        // Padding is reserved on the right and at the bottom. Rounding up keeps positions on whole
        // points, and so on whole pixels at scales 1 and 2.
        double w = std::ceil(p.keptW) + kPadding, h = std::ceil(p.keptH) + kPadding;
        // Once this test has passed, the segment at x = 0 is a fitting start, so the search below
        // finds a place.
        if (w - kPadding > maxWidth) {
            error = stem + ": " + p.name + " is wider than the page";
            return false;
        }
        double bestY = 1e9, bestX = 0;
        for (size_t s = 0; s < skyline.size(); ++s) {
            double x0 = skyline[s].x;
            // The padding itself may hang over the page edge. Starts move to the right, so the
            // first one that doesn't fit ends the search.
            if (x0 + w - kPadding > maxWidth) break;
            double top = 0, covered = 0;
            // The picture rests on the highest segment under its width. With the skyline at 22
            // from x = 0 to 32 and at 0 beyond, a picture 20 wide would get top 22 at x = 0 but
            // top 0 at x = 32, and goes there.
            for (size_t t = s; t < skyline.size() && covered < w; ++t) {
                top = std::max(top, skyline[t].y);
                covered += skyline[t].w;
            }
            if (top < bestY) bestY = top, bestX = x0;
        }
        p.x = bestX, p.y = bestY;
        // Raise the skyline under the new picture.
        Segment raised{bestX, bestY + h, w};
        std::vector<Segment> next;
        // Segments beside the picture are kept whole, one that crosses its edge leaves the piece
        // sticking out, and raised takes the place of what was covered.
        for (size_t s = 0; s < skyline.size(); ++s) {
            const Segment& seg = skyline[s];
            double a = seg.x, b = seg.x + seg.w;
            if (b <= bestX || a >= bestX + w) {
                next.push_back(seg);
                continue;
            }
            if (a < bestX) next.push_back({a, seg.y, bestX - a});
            if (b > bestX + w) next.push_back({bestX + w, seg.y, b - bestX - w});
        }
        next.push_back(raised);
        std::sort(next.begin(), next.end(),
                  [](const Segment& l, const Segment& r) { return l.x < r.x; });
        skyline.clear();
        for (const Segment& seg : next) {
            if (seg.w <= 0) continue;
            if (!skyline.empty() && skyline.back().y == seg.y &&
                std::fabs(skyline.back().x + skyline.back().w - seg.x) < 1e-9)
                skyline.back().w += seg.w;
            else
                skyline.push_back(seg);
        }
        usedW = std::max(usedW, bestX + w - kPadding);
        usedTop = std::max(usedTop, bestY + h - kPadding);
    }
    double usedH = usedTop;
    // Runs before the height test, so the layout of a page that is too tall can be printed as
    // well.
    if (std::getenv("CONTENT_DEBUG_PACK")) {
        for (const PlacedEntry& p : placed)
            std::fprintf(stderr, "  %s at %g,%g kept %gx%g\n", p.name.c_str(), p.x, p.y, p.keptW,
                         p.keptH);
    }
    if (usedH > maxHeight) {
        error = stem + ": pictures need " + formatNumber(usedH) + " points of height, only " +
                formatNumber(maxHeight) + " allowed";
        return false;
    }
    result.placed = placed;
    result.pageWidth = std::ceil(usedW / 4) * 4;
    result.pageHeight = std::ceil(usedH / 4) * 4;

    for (const OutputFolder& folder : folders) {
        double k = folder.scale;
        Canvas page(result.pageWidth, result.pageHeight, k);
        cairo_t* cr = page.cr();
        // The coordinates below are already pixels, so no scaling from points may apply to them.
        cairo_identity_matrix(cr);
        for (size_t i = 0; i < entries.size(); ++i) {
            const PlacedEntry& p = placed[i];
            Canvas picture(entries[i].width, entries[i].height, k);
            entries[i].paint(picture.cr());
            cairo_surface_flush(picture.surface());
            double dx = std::round(p.x * k), dy = std::round(p.y * k);
            cairo_save(cr);
            cairo_rectangle(cr, dx, dy, std::round(p.keptW * k), std::round(p.keptH * k));
            cairo_clip(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            // Shifts the picture so that its kept corner meets the clip: at scale 2 with p.x = 34
            // and keptX = 2, the clip starts at 68 and the picture at 64. Rounding each term keeps
            // the shift on whole pixels, so nothing is resampled.
            cairo_set_source_surface(cr, picture.surface(), dx - std::round(p.keptX * k),
                                     dy - std::round(p.keptY * k));
            cairo_paint(cr);
            // Also lifts the clip. Clips can only shrink, so without this the next picture would
            // be cut away.
            cairo_restore(cr);
        }
        std::string pngName = stem + ".png";
        if (!page.writePng(folder.path + "/" + pngName)) {
            error = "cannot write " + folder.path + "/" + pngName;
            return false;
        }
        bool ok = index == AtlasIndex::PropertyList
                      ? writePlist(folder.path + "/" + stem + ".plist", pngName, result, k)
                      : writeSkeletonAtlas(folder.path + "/" + stem + ".atlas", pngName, result, k);
        if (!ok) {
            error = "cannot write the index of " + stem + " in " + folder.path;
            return false;
        }
    }
    return true;
}

}  // namespace content
