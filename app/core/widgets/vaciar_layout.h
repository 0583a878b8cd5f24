#pragma once
// Empties a layout that is about to be filled again: its widgets (and those
// of the layouts inside it) leave the screen at once and are deleted once the
// event that led here is over, so a button of the layout may be the one being
// clicked.

class QLayout;

void vaciarLayout(QLayout* layout);
