#pragma once

// Registers the toolkit's bundle pictures (toolkit.qrc: the share key's menu icons, the program's icon,
// the coach marks' gestures, the waiting, placeholder and chip pictures) once; the
// controls that show them call it before their first picture.
void initToolkitResources();
