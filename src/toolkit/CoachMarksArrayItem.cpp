/*
 * Makes a blank mark whose fields keep their in-class defaults.
 */
#include "toolkit/CoachMarksArrayItem.h"

CoachMarksArrayItem CoachMarksArrayItem::coachMarksArrayItem()
{
    return CoachMarksArrayItem();
}
