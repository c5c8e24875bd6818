#pragma once

// Registers the sharing screens' bundle pictures (share.qrc: the composer toolbar's) once.
void initShareResources();
