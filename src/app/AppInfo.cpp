// The application layer (command line, backends, loop) lives in this folder.
