#pragma once

class QWidget;

namespace tallyline {

// What assistive tools see of the window around the calculator. A plain widget window reads
// to them as a filler without a name; a screen reader announces a window when it gets the
// focus by its frame role and its name. These give a widget that role and its title as name:
// call them first thing in the widget's constructor, before anything tells the tools about it.

// The widget reads as a frame named by its window title while it is a window of its own, and
// as a panel once it sits inside another window.
void AnnounceAsFrame(QWidget* window);

// The widget reads as a panel named "Title bar", which holds the caption and the buttons:
// at-spi has no title bar role, and Qt would make its title bar role a text.
void AnnounceAsTitleBar(QWidget* bar);

}  // namespace tallyline
