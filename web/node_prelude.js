// Put before the command line's generated loader. Node 18 and later have a
// fetch of their own, and the loader then fetches its .wasm file as if from a
// web server, which fails on a path; hidden here, the loader reads the file.
var fetch;
