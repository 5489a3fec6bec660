unit Trace;

interface

implementation

end.
