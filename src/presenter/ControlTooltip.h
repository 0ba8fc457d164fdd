#pragma once
// One tooltip of a dialog: the message its control shows. The dialog rules
// hand the whole table over; the widgets register it as it comes.

struct ControlTooltip {
    int controlId = 0;
    int messageId = 0;
    bool operator==(const ControlTooltip&) const = default;
};
