// What the main window asks of every screen, so that it never has to name a
// screen's control: the group boxes that HideAllGroups hides, the pictures
// that the timer blinks, and what the screen does when all groups are hidden.
#pragma once

#include <QWidget>
#include <vector>

#include "ui/blinking_pictures.h"
#include "ui/live_values.h"

namespace tavrino {

class Screen {
public:
    // The group boxes that HideAllGroups hides, in the screen's own order.
    // A box that nothing ever shows is not among them.
    virtual std::vector<QWidget*> Groups() const = 0;

    // The pictures that the timer switches between its two phases.
    virtual std::vector<BlinkingPicture> BlinkingPictures() const
    {
        return {};
    }

    // Called by HideAllGroups after the last group box is hidden.
    virtual void AllGroupsHidden() {}

    // Marks the live values of what the screen shows, or takes every mark
    // away when `live` is null (offline). Called after every read that
    // changed something, on connecting and on disconnecting; a screen whose
    // selection changes asks ScreenHost::Live() itself.
    virtual void ShowLive(const LiveValues* live)
    {
        static_cast<void>(live);
    }

protected:
    ~Screen() = default;
};

} // namespace tavrino
