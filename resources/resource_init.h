#pragma once

// Makes the images bound into the executable (bitmaps, icon) reachable. A
// static library's resources stay out of the link unless something refers to
// them; this call does. Safe to call more than once.
void initTwinsiftResources();
