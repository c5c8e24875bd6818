#pragma once

// Registers the toolkit's bundle pictures (toolkit.qrc: the share key's menu icons and the
// program's icon) once; the
// controls that show them call it before their first picture.
void initToolkitResources();
