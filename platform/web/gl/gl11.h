#pragma once

// Called once by the browser backend right after the WebGL context is made
// current: builds the shader and the vertex buffer the subset draws with.
// False when the context cannot give them.
bool gl11Start();
