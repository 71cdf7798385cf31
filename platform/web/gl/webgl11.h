#pragma once

// The subset's one call for the browser backend, made right after the WebGL
// context is current: builds the shader and the vertex buffer the subset
// draws with. False when the context cannot give them.
bool gl11Start();
