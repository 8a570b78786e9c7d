// The start-up check of the render's own pixel work against ImageMagick's.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "imagemagick_comparison.h"
#include "render/magick_mirror/mirror_check.h"
#include "render/image.h"
#include "render/magick_mirror/own_pixel_work.h"
#include "render/wand_ptr.h"

// The first loop checks the pixels case by case; the last compare runs the start-up check over all
// cases at once.
TEST(MirrorCheck, OwnWorkGivesImageMagicksPixelsOnEveryCaseAndTheCheckKeepsIt) {
    ImageMagickComparison check("resize, composite, distortions and drawing",
                                "88968663713EE1033EAC35C04FF82356");
    // Each case's ImageMagick result is handed to the comparison as a reference before the own
    // work is compared with it.
    for (const MirrorCase& c : mirrorCases()) {
        SCOPED_TRACE(testing::Message() << c.name << " (" << c.operation << ")");
        MirrorResult imageMagick = c.imageMagick();
        check.reference(imageMagick);
        check.compare([&] {
            EXPECT_GT(imageMagick.channels.size(), 0u);
            EXPECT_TRUE(c.own() == imageMagick);
        });
    }
    // The full check must pass without writing anything to stderr, so a passing run stays silent.
    check.compare([] {
        testing::internal::CaptureStderr();
        EXPECT_TRUE(checkOwnPixelWork());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(ownPixelWork);
    });
    // ownPixelWork is a global flag that the check switches off on a mismatch, so it is set back
    // before the test can skip or end.
    ownPixelWork = true;
    if (std::string why = check.judge(); !why.empty()) GTEST_SKIP() << why;
}

// An ImageMagick update changes one call: each kind of work alone, every
// case of it one step off, turns the own work off and is named once, and
// the cases of the other kinds are not named.
TEST(MirrorCheck, ADriftInAnyOneKindOfWorkTurnsTheOwnWorkOffAndSaysSoOnce) {
    for (const char* operation : {"MagickResizeImage", "MagickCompositeImage", "MagickDistortImage",
                                  "MagickRotateImage", "MagickDrawImage"}) {
        SCOPED_TRACE(operation);
        std::vector<MirrorCase> cases = mirrorCases();
        int drifted = 0;
        for (MirrorCase& c : cases) {
            if (std::string(c.operation) != operation) continue;
            ++drifted;
            // The original generator is captured by value, because the lambda replaces
            // c.imageMagick and would otherwise call itself.
            c.imageMagick = [reference = c.imageMagick] {
                MirrorResult result = reference();
                // The middle channel moves one step: 100 becomes 101, and 65535 becomes 65534 so
                // the unsigned short does not wrap to 0.
                unsigned short& channel = result.channels[result.channels.size() / 2];
                channel = channel == 65535 ? 65534 : channel + 1;
                return result;
            };
        }
        EXPECT_GT(drifted, 0) << "the check has no case of this kind";
        testing::internal::CaptureStderr();
        EXPECT_FALSE(checkOwnPixelWork(cases));
        EXPECT_FALSE(ownPixelWork);
        // After a failed check the flag stays off, and this second call must also report false.
        EXPECT_FALSE(checkOwnPixelWork(cases)) << "the work stays with ImageMagick";
        const std::string said = testing::internal::GetCapturedStderr();
        // The flag is restored before the expectations below, so a failing expectation cannot
        // leave the own work off for the next operation.
        ownPixelWork = true;
        // Both calls together print exactly one line, so the drift is reported only once.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        for (const MirrorCase& c : cases) {
            // A case counts as named when its "name (operation)" label appears in the captured
            // text.
            const bool named = said.find(std::string(c.name) + " (" + c.operation + ")") != std::string::npos;
            EXPECT_EQ(named, std::string(c.operation) == operation) << c.name << ": " << said;
        }
    }
}

// The whole result counts: an image that differs from ImageMagick's only in
// its size, its page offset or its alpha switch is a difference.
TEST(MirrorCheck, AResultDifferingOnlyInSizePageOrAlphaIsADifference) {
    auto opaque = [](int width, int height) { return WandPtr(newCanvas(width, height, "#336699")); };
    const struct {
        const char* name;
        std::function<WandPtr()> imageMagick;
    } cases[] = {
        {"size", [&] { return opaque(4, 6); }},
        {"page offset",
         [&] {
             WandPtr picture = opaque(6, 4);
             MagickSetImagePage(picture.get(), 6, 4, 1, 0);
             return picture;
         }},
        {"alpha",
         [&] {
             WandPtr picture = opaque(6, 4);
             MagickSetImageAlphaChannel(picture.get(), ActivateAlphaChannel);
             return picture;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The own result is always a 6x4 canvas; for "size", a 4x6 canvas has the same 24 pixels
        // in the same colour, so the channels still match.
        const MirrorResult own = mirrorResultOf(opaque(6, 4).get());
        const MirrorResult imageMagick = mirrorResultOf(c.imageMagick().get());
        // The channels must be equal here, so a reported difference can only come from the size,
        // page or alpha.
        ASSERT_EQ(own.channels, imageMagick.channels) << "the pixels alone are the same";
        testing::internal::CaptureStderr();
        EXPECT_FALSE(checkOwnPixelWork({{c.name, "MagickResizeImage", [&] { return own; }, [&] { return imageMagick; }}}));
        // The captured message is discarded; only the verdict and the flag are checked.
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(ownPixelWork);
        ownPixelWork = true;
    }
}
