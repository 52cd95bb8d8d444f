/* A shared library with nothing in it but the version note that the tests give it. */
int vxt_note_probe(void) { return 0; }
