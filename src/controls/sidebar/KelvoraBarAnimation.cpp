// The side bar's expand and collapse animation: the items box slides open or shut in timer
// ticks while it fades, and the groups below follow it.

#include <algorithm>

#include "controls/sidebar/KelvoraBar.h"
#include "controls/sidebar/SideBarLayout.h"
#include "forms/DoEvents.h"

namespace controls {

using namespace sidebar;

// Slides one group's items box open or shut over a chain of timer ticks. BeginCollapse or
// BeginExpand sets the fade and starts the timer, OnAnimationTick keeps ticks from nesting,
// AnimationTick chooses between another step and the end, and AnimateStep moves the pixels, the
// height and the groups below. The group is named by animatedGroup_, which must be set beforehand,
// and its WindowState gives the direction.
void KelvoraBar::CollapseOtherGroups(int index) {
    const SideBarGroup* g = model_.Group(index);
    // Opening a fixed group closes nothing, and fixed groups among the others stay open, since the
    // loop picks only kExpanded ones.
    if (!p_.OpenOneGroupOnly || !g || g->WindowState == kFixed) {
        return;
    }
    for (int i = 0; i < model_.GroupCount(); ++i) {
        SideBarGroup& other = *model_.Group(i);
        if (i != index && other.WindowState == kExpanded) {
            other.WindowState = kCollapsed;
            pairs_[i].items.SetVisible(false);
        }
    }
}

void KelvoraBar::BeginCollapse(int index) {
    RedrawHeader(index);
    fadeAlpha_ = 0;
    if (p_.Animation == 0) {
        pairs_[index].items.SetVisible(false);
        animatedGroup_ = -1;
        Refresh();
        return;
    }
    fadeStep_ = CollapseFadeStep(pairs_[index].header.Height(), p_.AnimationStep(), p_.Animation);
    SetAnimationRunning(true);
}

void KelvoraBar::BeginExpand(int index) {
    SideBarBox& box = pairs_[index].items;
    // Only the group marked in animatedGroup_ slides; another one is simply shown.
    if (index != animatedGroup_) {
        box.SetVisible(true);
        return;
    }
    if (p_.Animation == 0) {
        box.SetVisible(true);
        animatedGroup_ = -1;
        return;
    }
    // Taken before the box is set to 0, since the end of the slide and the snapshot are both
    // measured by it.
    fullItemsHeight_ = box.Height();
    fadeAlpha_ = 255;
    fadeStep_ = ExpandFadeStep(fullItemsHeight_, p_.AnimationStep(), p_.Animation);
    if (!box.Visible()) {
        box.SetHeight(0);
        box.SetVisible(true);
        SetAnimationRunning(true);
    }
}

void KelvoraBar::SetAnimationRunning(bool running) {
    if (p_.Animation != 0) {
        animationRunning_ = running;
        if (windowTimers_ && Hwnd()) {
            running ? SetTimer(Hwnd(), kAnimationTimer, kAnimationMs, nullptr)
                    : KillTimer(Hwnd(), kAnimationTimer);
        }
    }
    if (!running) {
        // Both fields are reset before Refresh, which paints nothing while an animation runs.
        animationRunning_ = false;
        animatedGroup_ = -1;
        Refresh();
    }
}

void KelvoraBar::OnAnimationTick() {
    // A late tick of a stopped timer, or one that arrives while a step yields, is dropped.
    if (!animationRunning_ || inTick_) {
        return;
    }
    inTick_ = true;
    const std::shared_ptr<bool> alive = alive_;
    AnimationTick();
    if (*alive) {
        inTick_ = false;
    }
}

void KelvoraBar::AnimationTick() {
    const SideBarGroup* g = model_.Group(animatedGroup_);
    if (!g) {
        SetAnimationRunning(false);  // its group is gone
        return;
    }
    SideBarBox& box = pairs_[animatedGroup_].items;
    const int step = p_.AnimationStep();
    if (step <= 0) {
        box.SetVisible(g->WindowState != kCollapsed);
        SetAnimationRunning(false);  // a step that never ends the animation: end it now
        return;
    }
    // With a step of 30 and a full height of 100, the first tick finds height 0 and takes the
    // snapshot; the heights then go 30, 60, 90 and 100, because 90 + 30 passes the end. At 30 the
    // test no longer holds, so a partly open box does not overwrite the snapshot.
    if (box.Height() < step) {
        // The expansion slides from a snapshot of the box as the layout drew it.
        snapshot_.Move(0, 0, box.Width(), fullItemsHeight_);
        BitBlt(snapshot_.Dc(), 0, 0, box.Width(), fullItemsHeight_, box.Dc(), 0, 0, SRCCOPY);
    }
    if (g->WindowState == kCollapsed) {
        if (box.Height() - step > 0) {
            AnimateStep(-step);
        } else {
            box.SetVisible(false);
            SetAnimationRunning(false);
        }
    } else if (box.Height() + step >= fullItemsHeight_) {
        box.SetHeight(fullItemsHeight_);
        SetAnimationRunning(false);
    } else {
        AnimateStep(step);
    }
}

void KelvoraBar::BlendItemsBox() {
    SideBarBox& box = pairs_[animatedGroup_].items;
    // An alpha of 0 leaves the box as it is; 255 covers it with the background.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(fadeAlpha_), 0};
    AlphaBlend(box.Dc(), 0, 0, box.Width(), box.Height(), background_.Dc(), 0, 0, box.Width(),
               box.Height(), blend);
}

void KelvoraBar::AnimateStep(int delta) {
    const int index = animatedGroup_;
    SideBarBox& box = pairs_[index].items;
    fadeAlpha_ = std::clamp(fadeAlpha_ + fadeStep_, 0, 255);
    if (delta < 0) {
        if (p_.UseAlphaBlend) {
            BlendItemsBox();
        }
        // For a height of 100 and a step of 30, rows 30 to 99 move to the top, and the new height
        // of 70 cuts off the rest.
        BitBlt(box.Dc(), 0, 0, box.Width(), box.Height(), box.Dc(), 0, -delta, SRCCOPY);
    }
    box.SetHeight(box.Height() + delta);
    if (delta > 0) {
        // With 60 of 100 rows open, copying starts at row 40, so the lower end appears first.
        // Blending comes afterwards, or this copy would wipe it out.
        BitBlt(box.Dc(), 0, 0, box.Width(), box.Height(), snapshot_.Dc(), 0,
               fullItemsHeight_ - box.Height(), SRCCOPY);
        if (p_.UseAlphaBlend) {
            BlendItemsBox();
        }
    }
    const std::shared_ptr<bool> alive = alive_;
    int bottom = box.Top() + box.Height();
    for (int k = index + 1; k < model_.GroupCount(); ++k) {
        SideBarBox& header = pairs_[k].header;
        SideBarBox& items = pairs_[k].items;
        header.SetTop(bottom + GroupGap(themeDrawn_));
        items.SetTop(header.Top() + header.Height());
        bottom = items.Visible() ? items.Top() + items.Height() : header.Top() + header.Height();
        if (windowTimers_) {
            // Pumped messages can run handlers that destroy the bar or end the animation, so the
            // local alive copy is tested before members are touched.
            forms::PumpPendingMessages();
            if (!*alive || animatedGroup_ < 0) {
                return;
            }
        }
    }
    Compose();
}

}  // namespace controls
