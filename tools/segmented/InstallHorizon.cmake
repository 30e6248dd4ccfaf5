# Copies the sample title's horizon into the folder of the page that shows it (PAGE), only while
# the data directory (DATA) exists: a data directory the user removed stays removed.
if(IS_DIRECTORY "${DATA}")
    file(MAKE_DIRECTORY "${DATA}/${PAGE}")
    file(COPY "${PICTURE}" DESTINATION "${DATA}/${PAGE}")
endif()
