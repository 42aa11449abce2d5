# Run by `cmake --install`, after the assembly and the libraries are in place: packs the installed files, whose search
# path for libraries is relative, into Vantrel.Qor.<version>.nupkg in the package folder. Expects QOR_VERSION,
# QOR_LIBDIR, QOR_PACKAGE_DIR (both relative to the prefix) and QOR_STAGE.
#
# The native libraries lie under runtimes/, for a project with package references, and build/Vantrel.Qor.targets copies
# them into the output folder of a project with a packages.config that imports it.
set(root $ENV{DESTDIR}${CMAKE_INSTALL_PREFIX})
set(package Vantrel.Qor.${QOR_VERSION}.nupkg)
set(native runtimes/linux-x64/native)

file(REMOVE_RECURSE ${QOR_STAGE})
file(MAKE_DIRECTORY ${QOR_STAGE}/lib/net45 ${QOR_STAGE}/${native} ${QOR_STAGE}/build ${QOR_STAGE}/_rels)
foreach(file Vantrel.Qor.dll Vantrel.Qor.xml)
    file(COPY_FILE ${root}/${QOR_LIBDIR}/qor/${file} ${QOR_STAGE}/lib/net45/${file})
endforeach()
file(COPY_FILE ${root}/${QOR_LIBDIR}/qor/libqor_dotnet.so ${QOR_STAGE}/${native}/libqor_dotnet.so)
# The name under which the native part asks for the library.
file(REAL_PATH ${root}/${QOR_LIBDIR}/libqor.so.1 library)
file(COPY_FILE ${library} ${QOR_STAGE}/${native}/libqor.so.1)
file(COPY_FILE ${CMAKE_CURRENT_LIST_DIR}/Vantrel.Qor.targets ${QOR_STAGE}/build/Vantrel.Qor.targets)

file(WRITE ${QOR_STAGE}/Vantrel.Qor.nuspec [=[<?xml version="1.0" encoding="utf-8"?>
<package xmlns="http://schemas.microsoft.com/packaging/2010/07/nuspec.xsd">
  <metadata>
    <id>Vantrel.Qor</id>
    <version>]=] ${QOR_VERSION} [=[</version>
    <title>Qor</title>
    <authors>Vantrel</authors>
    <requireLicenseAcceptance>false</requireLicenseAcceptance>
    <description>Works with an IBM TM1 server over its OData REST interface: cubes, dimensions, subsets, views, processes, chores and applications; views as rows of cells; SQL over views as a JSON stream. The native part is for Linux on x64, and needs libcurl, OpenSSL, zlib, SQLite, spdlog and fmt from the system.</description>
  </metadata>
</package>
]=])
file(WRITE ${QOR_STAGE}/[Content_Types].xml [=[<?xml version="1.0" encoding="utf-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
  <Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml" />
  <Default Extension="nuspec" ContentType="application/octet" />
  <Default Extension="dll" ContentType="application/octet" />
  <Default Extension="xml" ContentType="application/octet" />
  <Default Extension="so" ContentType="application/octet" />
  <Default Extension="1" ContentType="application/octet" />
  <Default Extension="targets" ContentType="application/octet" />
</Types>
]=])
file(WRITE ${QOR_STAGE}/_rels/.rels [=[<?xml version="1.0" encoding="utf-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
  <Relationship Type="http://schemas.microsoft.com/packaging/2010/07/manifest" Target="/Vantrel.Qor.nuspec" Id="R1" />
</Relationships>
]=])

execute_process(
    COMMAND ${CMAKE_COMMAND} -E tar cf ${QOR_STAGE}/../${package} --format=zip --mtime=1980-01-01
        [Content_Types].xml _rels/.rels Vantrel.Qor.nuspec lib/net45/Vantrel.Qor.dll lib/net45/Vantrel.Qor.xml
        ${native}/libqor_dotnet.so ${native}/libqor.so.1 build/Vantrel.Qor.targets
    WORKING_DIRECTORY ${QOR_STAGE}
    COMMAND_ERROR_IS_FATAL ANY)
file(INSTALL ${QOR_STAGE}/../${package} DESTINATION ${CMAKE_INSTALL_PREFIX}/${QOR_PACKAGE_DIR})
