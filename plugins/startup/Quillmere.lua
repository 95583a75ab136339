-- Start-up module of the bundled plugin suite, required once when the Lua
-- state is ready. The program publishes the suite names of the extensions
-- under "quillmere.ui.splash" in this table after the main frame is shown.
Quillmere_suite_name_collection = Quillmere_suite_name_collection or {}
