#pragma once

// One vertex as the raster layer fills it: clip-space position, lit colour,
// and the signed distance to clip plane 0 (the fragment is dropped where the
// interpolated distance is negative; 1 when the plane is off).
struct Gl11Vertex {
    float position[4];
    float colour[4];
    float clipDistance;
};
