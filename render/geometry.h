#pragma once

// The two objects of the scene, emitted under the caller's model-view matrix.
// Both leave the matrix as they found it and change no pipeline state but the
// current colour and normal (and, for the cube, the position of light 0).
void drawFloor();
void drawCube();
