# Copies the sample title's video into its data directory and into the folders of the pages that
# play it (PAGES, a list of folder names), only while the data directory exists: a data directory
# the user removed stays removed, as the sample builder leaves it.
if(IS_DIRECTORY "${DATA}")
    file(COPY "${VIDEO}" DESTINATION "${DATA}")
    foreach(page IN LISTS PAGES)
        file(MAKE_DIRECTORY "${DATA}/${page}")
        file(COPY "${VIDEO}" DESTINATION "${DATA}/${page}")
    endforeach()
endif()
