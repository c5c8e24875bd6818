#pragma once

class QMXBaseViewController;

// The quote screens' way back to the home screen: back to "HomeViewController" when it is in the
// navigation stack, else back one screen (a quote screen opened from elsewhere never strands the
// user on a screen without a way back).
void goBackToHomeScreen(QMXBaseViewController *screen, bool animated);
